#ifndef PF_VIDEOPLAYER_H
#define PF_VIDEOPLAYER_H

#include <pf/VideoPlayerObserver.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <functional>
#include <string>

namespace pf
{
class VideoPlayerImpl;

/** Plays movie files full screen. */
class VideoPlayer : public lang::Object
{
public:
    VideoPlayer();
    ~VideoPlayer() override;

    /**
     * Presents the movie at path; the observer (which may be null) hears videoPlayEnded once,
     * through the run loop, when the movie ends or the user leaves it. Always true.
     */
    bool playFullscreen(std::string const& path, VideoPlayerObserver* observer);

    /**
     * Where the render context's orientation (0 to 3) is read when a video ends, to turn the
     * status bar back; the shell sets it. Without one the status bar goes to portrait.
     */
    static void setContextOrientationSource(std::function<int()> source);

private:
    lang::Ptr<VideoPlayerImpl> m_impl;
};
} // namespace pf

#endif
