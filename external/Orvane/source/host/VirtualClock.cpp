/*
 * Holds a time that moves only when told: waitUntil() jumps to a later deadline instead of
 * sleeping and leaves the time alone for a past one.
 */
#include <host/VirtualClock.h>
#include <lang/Assert.h>

namespace host
{
VirtualClock::VirtualClock(int64_t start) : m_now(start)
{
}

int64_t VirtualClock::now() const
{
    return m_now.load();
}

bool VirtualClock::waitUntil(int64_t deadline)
{
    if (deadline == NEVER)
        return false;
    if (deadline > m_now.load())
        m_now.store(deadline);
    return true;
}

void VirtualClock::wake()
{
}

void VirtualClock::advance(int64_t micros)
{
    ORV_ASSERT(micros >= 0);
    m_now.fetch_add(micros);
}

void VirtualClock::set(int64_t micros)
{
    m_now.store(micros);
}
} // namespace host
