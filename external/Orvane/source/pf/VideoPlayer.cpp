/*
 * Starts fullscreen playback through the iOS implementation.
 */
#include <pf/VideoPlayer.h>
#include "iOS/VideoPlayerImpl_iOS.h"

namespace pf
{
VideoPlayer::VideoPlayer() : m_impl(new VideoPlayerImpl)
{
}

VideoPlayer::~VideoPlayer()
{
}

bool VideoPlayer::playFullscreen(std::string const& path, VideoPlayerObserver* observer)
{
    return m_impl->playFullscreen(path, observer);
}

// Goes through a static function rather than m_impl, so the source is not tied to this one player.
void VideoPlayer::setContextOrientationSource(std::function<int()> source)
{
    VideoPlayerImpl::setContextOrientationSource(std::move(source));
}
} // namespace pf
