/*
 * Plays a video full screen and tells an observer when it ends. playFullscreen creates a delegate
 * that presents the player, and the handler it registers keeps that delegate alive. At the end the
 * player is dismissed and the status bar is turned to match the render context, whose orientation
 * comes from a settable source.
 */
#include "VideoPlayerImpl_iOS.h"
#include <host/Platform.h>
#include <lang/Ptr.h>

namespace pf
{
namespace
{
std::function<int()>& orientationSource()
{
    // Created on first use, so it is ready even during the static initialisation of other files.
    static std::function<int()> source;
    return source;
}
} // namespace

VideoPlayerDelegate::VideoPlayerDelegate(VideoPlayerObserver* observer) : m_observer(observer), m_controller(0)
{
}

void VideoPlayerDelegate::play(std::string const& path)
{
    lang::Ptr<VideoPlayerDelegate> self = this;
    host::MoviePlayer::Options const options{true, true};
    m_controller = host::Platform::current().moviePlayer().present(
        path, options, [self](host::MoviePlayer::PlayerId, host::MoviePlayer::Event) { self->playbackEnded(); });
}

void VideoPlayerDelegate::playbackEnded()
{
    host::Platform& platform = host::Platform::current();
    host::MoviePlayer& player = platform.moviePlayer();
    // Finishing and leaving full screen both come; only the first ends the playback.
    player.stopObserving(m_controller);
    player.dismiss(m_controller);
    platform.device().setStatusBarOrientation(VideoPlayerImpl::statusBarOrientationOf(VideoPlayerImpl::contextOrientation()));
    // Cleared before the observer is told, so the delegate no longer refers to the ended player
    // when the observer runs.
    m_controller = 0;
    if (m_observer)
        m_observer->videoPlayEnded();
}

bool VideoPlayerImpl::playFullscreen(std::string const& path, VideoPlayerObserver* observer)
{
    lang::Ptr<VideoPlayerDelegate> delegate = new VideoPlayerDelegate(observer);
    delegate->play(path);
    return true;
}

void VideoPlayerImpl::setContextOrientationSource(std::function<int()> source)
{
    orientationSource() = std::move(source);
}

int VideoPlayerImpl::contextOrientation()
{
    // Without a source the orientation is 0, which statusBarOrientationOf turns into portrait.
    return orientationSource() ? orientationSource()() : 0;
}

int VideoPlayerImpl::statusBarOrientationOf(int contextOrientation)
{
    switch (contextOrientation)
    {
    case 3: return host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
    case 2: return host::Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
    case 1: return host::Device::ORIENTATION_LANDSCAPE_HOME_RIGHT;
    default: return host::Device::ORIENTATION_PORTRAIT;
    }
}
} // namespace pf
