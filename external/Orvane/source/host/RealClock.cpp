#include <host/RealClock.h>
#include <chrono>

namespace host
{
namespace
{
// A wait ends after this at the latest: a far deadline (a notification years ahead or ago) in
// the steady clock's nanoseconds would overflow. Waking early is allowed; the run loop waits again.
int64_t const LONGEST_WAIT_MICROS = 3600LL * 1000000;
} // namespace

RealClock::RealClock() : m_woken(false)
{
}

int64_t RealClock::now() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

bool RealClock::waitUntil(int64_t deadline)
{
    using namespace std::chrono;
    if (deadline != NEVER)
    {
        int64_t const start = now();
        if (deadline < start)
            deadline = start;
        else if (deadline - start > LONGEST_WAIT_MICROS)
            deadline = start + LONGEST_WAIT_MICROS;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    auto woken = [this] { return m_woken; };
    if (deadline == NEVER)
        m_cond.wait(lock, woken);
    else
        m_cond.wait_until(lock, steady_clock::time_point(duration_cast<steady_clock::duration>(microseconds(deadline))), woken);
    m_woken = false;
    return true;
}

void RealClock::wake()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_cond.notify_all();
}
} // namespace host
