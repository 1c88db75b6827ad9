#include <host/DisplayLink.h>
#include <lang/Assert.h>
#include <utility>

namespace host
{
namespace
{
// Floor division, so refreshes before time 0 keep the same grid.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
} // namespace

DisplayLink::DisplayLink(RunLoop& loop, std::function<void()> target)
    : m_loop(&loop), m_target(std::move(target)), m_interval(1), m_refresh(0), m_task(0), m_valid(true)
{
    ORV_ASSERT(m_target);
}

DisplayLink::~DisplayLink()
{
    invalidate();
}

void DisplayLink::setFrameInterval(int interval)
{
    m_interval = interval < 1 ? 1 : interval;
}

int64_t DisplayLink::refreshTime(int64_t refresh)
{
    return floorDiv(refresh * 1000000, REFRESH_RATE);
}

int64_t DisplayLink::refreshAfter(int64_t time)
{
    // The smallest k with refreshTime(k) > time.
    int64_t k = floorDiv(time * REFRESH_RATE, 1000000);
    while (refreshTime(k) <= time)
        ++k;
    return k;
}

void DisplayLink::addToRunLoop()
{
    if (!m_valid || m_task != 0)
        return;
    schedule(refreshAfter(m_loop->now()));
}

void DisplayLink::invalidate()
{
    m_valid = false;
    if (m_task != 0)
        m_loop->cancel(m_task);
    m_task = 0;
}

void DisplayLink::schedule(int64_t refresh)
{
    m_refresh = refresh;
    m_task = m_loop->postAt(refreshTime(refresh), [this] { fire(); });
}

void DisplayLink::fire()
{
    m_task = 0;
    // Kept alive across the call: the target may drop the last reference to the link.
    lang::Ptr<DisplayLink> self = this;
    m_target();
    if (!m_valid)
        return;
    int64_t next = m_refresh + m_interval;
    int64_t const now = m_loop->now();
    if (refreshTime(next) <= now)
    {
        // Late: the next refresh of the same phase that is still to come.
        int64_t const after = refreshAfter(now);
        next += ((after - next + m_interval - 1) / m_interval) * m_interval;
    }
    schedule(next);
}
} // namespace host
