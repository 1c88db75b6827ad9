#ifndef PF_VIDEOPLAYEROBSERVER_H
#define PF_VIDEOPLAYEROBSERVER_H

namespace pf
{
/** Told when a full-screen video has ended. Never deleted through this interface. */
class VideoPlayerObserver
{
public:
    virtual void videoPlayEnded() = 0;

protected:
    ~VideoPlayerObserver() {}
};
} // namespace pf

#endif
