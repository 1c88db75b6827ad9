/*
 * Runs posted tasks on whichever thread pumps the loop, sorted by deadline in the clock's time.
 * m_tasks holds the tasks by deadline and id, and m_deadlines gives the deadline for an id, so
 * that cancel can build the key; both change together under m_mutex. run and runUntil take turns
 * between runOnce and a wait on the clock, which a post or a stop cuts short.
 */
#include <host/RunLoop.h>
#include <lang/Assert.h>
#include <utility>

namespace host
{
RunLoop::RunLoop(Clock* clock) : m_clock(clock), m_lastId(0), m_stopped(false)
{
    ORV_ASSERT(clock);
}

RunLoop::~RunLoop()
{
}

Clock& RunLoop::clock() const
{
    return *m_clock;
}

int64_t RunLoop::now() const
{
    return m_clock->now();
}

RunLoop::TaskId RunLoop::post(std::function<void()> task)
{
    return postAt(now(), std::move(task));
}

RunLoop::TaskId RunLoop::postAt(int64_t deadline, std::function<void()> task)
{
    ORV_ASSERT(task);
    TaskId id;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        id = ++m_lastId;
        m_tasks.emplace(Key{deadline, id}, std::move(task));
        m_deadlines.emplace(id, deadline);
    }
    // The loop may be asleep until a later deadline than this one, so it is woken to look again.
    m_clock->wake();
    return id;
}

RunLoop::TaskId RunLoop::postAfter(int64_t delay, std::function<void()> task)
{
    return postAt(now() + delay, std::move(task));
}

// Returns false for a task that has already started, because takeDue removes both entries before
// the task runs.
bool RunLoop::cancel(TaskId id)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_deadlines.find(id);
    if (found == m_deadlines.end())
        return false;
    m_tasks.erase(Key{found->second, id});
    m_deadlines.erase(found);
    return true;
}

bool RunLoop::isPending(TaskId id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deadlines.count(id) != 0;
}

size_t RunLoop::pending() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tasks.size();
}

// Leaves the deadline untouched when nothing is pending; run and runUntil rely on that and pass in
// their own default.
bool RunLoop::nextDeadline(int64_t& deadline) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_tasks.empty())
        return false;
    deadline = m_tasks.begin()->first.deadline;
    return true;
}

bool RunLoop::takeDue(int64_t now, TaskId newest, std::function<void()>& task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_tasks.begin(); it != m_tasks.end() && it->first.deadline <= now; ++it)
    {
        // Skipped, not a reason to stop: an older task may come later in the order and be due too.
        if (it->first.id > newest)
            continue;
        task = std::move(it->second);
        m_deadlines.erase(it->first.id);
        m_tasks.erase(it);
        return true;
    }
    return false;
}

int RunLoop::runOnce()
{
    // Tasks posted during this pass wait for the next one. With newest at 5, a task that posts
    // number 6 for now does not see it run here, so a task that reposts itself cannot keep runOnce
    // from returning.
    TaskId newest;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        newest = m_lastId;
    }
    int64_t const time = now();
    int ran = 0;
    std::function<void()> task;
    while (takeDue(time, newest, task))
    {
        // Moved out first: the task may post, cancel or pump the loop itself.
        std::function<void()> running = std::move(task);
        task = nullptr;
        running();
        ++ran;
    }
    return ran;
}

void RunLoop::run()
{
    m_stopped = false;
    while (!m_stopped)
    {
        runOnce();
        if (m_stopped)
            break;
        int64_t deadline = Clock::NEVER;
        nextDeadline(deadline);
        if (!m_clock->waitUntil(deadline))
            break;
    }
}

void RunLoop::runUntil(int64_t deadline)
{
    m_stopped = false;
    while (!m_stopped)
    {
        runOnce();
        if (m_stopped)
            break;
        int64_t next = deadline;
        // Work that is already due runs before the end is checked, even if the end has passed.
        if (nextDeadline(next) && next <= now())
            continue;
        if (next > deadline)
            next = deadline;
        if (now() >= deadline)
            break;
        m_clock->waitUntil(next);
    }
}

void RunLoop::stop()
{
    m_stopped = true;
    m_clock->wake();
}
} // namespace host
