#include <host/detail/PostedTasks.h>
#include <lang/Assert.h>
#include <utility>

namespace host
{
namespace detail
{
PostedTasks::PostedTasks(RunLoop* loop) : m_loop(loop), m_lastKey(0)
{
}

PostedTasks::~PostedTasks()
{
    for (auto const& queued : m_queued)
        m_loop->cancel(queued.second);
}

uint64_t PostedTasks::post(std::function<void()> task)
{
    ORV_ASSERT(m_loop);
    // The loop never runs a task inside post(), so the entry exists before the task runs.
    uint64_t const key = ++m_lastKey;
    m_queued[key] = m_loop->post([this, key, task = std::move(task)] {
        m_queued.erase(key);
        task();
    });
    return key;
}

bool PostedTasks::cancel(uint64_t key)
{
    auto const found = m_queued.find(key);
    if (found == m_queued.end())
        return false;
    m_loop->cancel(found->second);
    m_queued.erase(found);
    return true;
}
} // namespace detail
} // namespace host
