#ifndef HOST_RUNLOOP_H
#define HOST_RUNLOOP_H

#include <host/Clock.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

namespace host
{
/**
 * The main thread's queue of work: tasks due now or at an absolute deadline on the loop's
 * clock. Platform callbacks are posted here and run between frames, never inside the call
 * that asked for them. Posting, cancelling and stop() are safe from any thread; tasks run on
 * the thread that runs the loop.
 */
class RunLoop : public lang::Object
{
public:
    /** Names a posted task; 0 is never handed out. */
    typedef uint64_t TaskId;

    explicit RunLoop(Clock* clock);
    ~RunLoop() override;

    Clock& clock() const;
    /** The clock's time in microseconds. */
    int64_t now() const;

    /** Runs the task on the next pass: it is due now. */
    TaskId post(std::function<void()> task);
    /** Runs the task on the first pass at or after the deadline (microseconds on the clock). */
    TaskId postAt(int64_t deadline, std::function<void()> task);
    /** postAt(now() + delay). */
    TaskId postAfter(int64_t delay, std::function<void()> task);
    /** Drops a task that has not started; false when it ran, runs or was never posted. */
    bool cancel(TaskId id);
    bool isPending(TaskId id) const;
    /** The number of tasks that have not run. */
    size_t pending() const;
    /** The earliest deadline of a pending task; false when none is pending. */
    bool nextDeadline(int64_t& deadline) const;

    /**
     * Runs every task due by now, earliest deadline first, in posting order for equal
     * deadlines. Tasks posted meanwhile wait for the next pass. Never waits. Returns how many
     * ran. An exception from a task leaves the loop here; the other tasks stay queued.
     */
    int runOnce();

    /**
     * Passes until stop(): runs what is due, then lets the clock pass to the next deadline. On
     * a virtual clock it also returns once nothing is pending, since nothing could come.
     */
    void run();

    /**
     * Runs every task due up to the deadline in deadline order, moving the clock from one
     * deadline to the next, and leaves the clock at the deadline (a virtual clock jumps there,
     * the real one waits). Stops early after stop().
     */
    void runUntil(int64_t deadline);

    /** Ends run() or runUntil() after the task that is running; callable from any thread. */
    void stop();

private:
    struct Key
    {
        int64_t deadline;
        TaskId id;
        bool operator<(Key const& o) const { return deadline != o.deadline ? deadline < o.deadline : id < o.id; }
    };

    lang::Ptr<Clock> m_clock;
    mutable std::mutex m_mutex;
    std::map<Key, std::function<void()>> m_tasks;
    std::unordered_map<TaskId, int64_t> m_deadlines;
    TaskId m_lastId;
    std::atomic<bool> m_stopped;

    bool takeDue(int64_t now, TaskId newest, std::function<void()>& task);

    RunLoop(RunLoop const&) = delete;
    RunLoop& operator=(RunLoop const&) = delete;
};
} // namespace host

#endif
