#ifndef HOST_VIRTUALCLOCK_H
#define HOST_VIRTUALCLOCK_H

#include <host/Clock.h>
#include <atomic>

namespace host
{
/**
 * A clock that stands still until it is moved. Waiting jumps straight to the deadline, so a
 * run loop on it runs its tasks in deadline order without any real delay.
 */
class VirtualClock : public Clock
{
public:
    explicit VirtualClock(int64_t start = 0);

    int64_t now() const override;
    /** Jumps to the deadline (never backwards); false for NEVER. */
    bool waitUntil(int64_t deadline) override;
    void wake() override;

    /** Moves the time by micros, which must not be negative. */
    void advance(int64_t micros);
    /** Sets the time; it may go backwards, as a wall clock can. */
    void set(int64_t micros);

private:
    std::atomic<int64_t> m_now;
};
} // namespace host

#endif
