#ifndef HOST_CLOCK_H
#define HOST_CLOCK_H

#include <lang/Object.h>
#include <cstdint>

namespace host
{
/**
 * The time line the run loop and everything scheduled on it follow, in microseconds. The real
 * clock is monotonic and waits; the virtual clock moves only when told to, so tests control
 * time exactly.
 */
class Clock : public lang::Object
{
public:
    /** A deadline that never comes. */
    static int64_t const NEVER = INT64_MAX;

    /** Microseconds on this clock's time line. */
    virtual int64_t now() const = 0;

    /**
     * Lets time pass up to the deadline, or less when wake() comes first. Returns false when
     * time cannot pass on its own (a virtual clock asked to wait for NEVER).
     */
    virtual bool waitUntil(int64_t deadline) = 0;

    /** Ends the current or the next waitUntil early; callable from any thread. */
    virtual void wake() = 0;
};
} // namespace host

#endif
