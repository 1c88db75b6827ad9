#ifndef PF_IOS_VIDEOPLAYERIMPL_IOS_H
#define PF_IOS_VIDEOPLAYERIMPL_IOS_H

#include <pf/VideoPlayerObserver.h>
#include <host/MoviePlayer.h>
#include <lang/Object.h>
#include <functional>
#include <string>

namespace pf
{
/** One playback: presents the player and ends it on the first of its two notifications. */
class VideoPlayerDelegate : public lang::Object
{
public:
    explicit VideoPlayerDelegate(VideoPlayerObserver* observer);

    void play(std::string const& path);

    VideoPlayerObserver* m_observer;
    host::MoviePlayer::PlayerId m_controller;

private:
    void playbackEnded();
};

class VideoPlayerImpl : public lang::Object
{
public:
    bool playFullscreen(std::string const& path, VideoPlayerObserver* observer);

    static void setContextOrientationSource(std::function<int()> source);
    /** The status-bar orientation that follows a render-context orientation. */
    static int statusBarOrientationOf(int contextOrientation);
    static int contextOrientation();
};
} // namespace pf

#endif
