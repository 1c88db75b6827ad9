#ifndef HOST_REALCLOCK_H
#define HOST_REALCLOCK_H

#include <host/Clock.h>
#include <condition_variable>
#include <mutex>

namespace host
{
/** The system's monotonic clock; waiting blocks the calling thread. */
class RealClock : public Clock
{
public:
    RealClock();

    int64_t now() const override;
    bool waitUntil(int64_t deadline) override;
    void wake() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_woken;
};
} // namespace host

#endif
