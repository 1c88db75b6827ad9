#ifndef HOST_DISPLAYLINK_H
#define HOST_DISPLAYLINK_H

#include <host/RunLoop.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>

namespace host
{
/**
 * Calls its target on every n-th refresh of a 60 Hz display, through the run loop. Refresh k
 * falls at k * 1000000 / 60 microseconds on the loop's clock (integer division), so deadlines
 * are absolute and a late frame does not push the later ones back: refreshes missed while the
 * loop was busy are skipped, not made up.
 */
class DisplayLink : public lang::Object
{
public:
    static int const REFRESH_RATE = 60;

    DisplayLink(RunLoop& loop, std::function<void()> target);
    ~DisplayLink() override;

    /** Refreshes per call; values below 1 count as 1. Takes effect from the next call. */
    void setFrameInterval(int interval);
    int frameInterval() const { return m_interval; }

    /** Starts calling the target from the next refresh on. */
    void addToRunLoop();
    /** Stops for good; safe from inside the target. */
    void invalidate();
    bool isRunning() const { return m_task != 0; }

    /** The time of refresh k, and the first refresh after a time. */
    static int64_t refreshTime(int64_t refresh);
    static int64_t refreshAfter(int64_t time);

private:
    lang::Ptr<RunLoop> m_loop;
    std::function<void()> m_target;
    int m_interval;
    int64_t m_refresh;
    RunLoop::TaskId m_task;
    bool m_valid;

    void schedule(int64_t refresh);
    void fire();
};
} // namespace host

#endif
