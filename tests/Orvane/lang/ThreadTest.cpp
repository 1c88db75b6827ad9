/*
 * Runs lang::Thread and lang::Mutex with real threads. Apart from the sleep test, each test starts
 * a thread on a Worker or Locker on its own stack and follows it through atomic flags polled by
 * waitFor. A Worker spins until m_release is set, so a test can examine a thread known to be
 * running. A Thread built with true joins in its destructor; with false it does not, and the test
 * must wait for m_done before the Worker goes away.
 */
#include <lang/Exception.h>
#include <lang/Func1.h>
#include <lang/Mutex.h>
#include <lang/System.h>
#include <lang/Thread.h>
#include <lang/ThreadInterruptedException.h>
#include <gtest/gtest.h>
#include <atomic>
#include <stdexcept>

namespace
{
// Waits up to ten seconds for a flag that another thread sets.
bool waitFor(std::atomic<bool> const& flag)
{
    // The bounded count makes a flag that is never set fail the test instead of hanging it.
    for (int i = 0; i < 10000 && !flag; ++i)
        lang::Thread::sleep(1);
    // Read once more, so a flag set during the last sleep still counts.
    return flag;
}

int64_t millisSince(int64_t startMicros)
{
    // The division rounds down, so a sleep(10) that ended after 9999 microseconds would count as 9
    // and fail.
    return (lang::System::currentTimeMicros() - startMicros) / 1000;
}

// Signals its start, waits for release, signals its end, then returns or throws as its kind says.
// The kinds cover the library's own exceptions, a standard one and a plain int, which no exception
// base class would catch.
class Worker
{
public:
    enum Kind
    {
        RETURN,
        THROW_ENGINE,
        THROW_INTERRUPTED,
        THROW_STD,
        THROW_INT,
    };

    explicit Worker(Kind kind) : m_kind(kind), m_started(false), m_release(false), m_done(false) {}

    void run()
    {
        // Copied to the thread's stack because the object may be destroyed as soon as m_done is
        // set, before the switch reads the kind.
        Kind const kind = m_kind;
        m_started = true;
        while (!m_release)
            lang::Thread::yield();
        // The worker may be gone once this is set.
        m_done = true;
        switch (kind)
        {
        case RETURN:
            return;
        case THROW_ENGINE:
            throw lang::Exception(lang::Format("thrown in a thread"));
        case THROW_INTERRUPTED:
            throw lang::ThreadInterruptedException();
        case THROW_STD:
            throw std::runtime_error("thrown in a thread");
        case THROW_INT:
            throw 7;
        }
    }

    Kind m_kind;
    std::atomic<bool> m_started;
    std::atomic<bool> m_release;
    std::atomic<bool> m_done;
};

TEST(Thread, CallableThatThrowsEndsOnlyItsThread)
{
    Worker::Kind const kinds[] = {Worker::RETURN, Worker::THROW_ENGINE, Worker::THROW_INTERRUPTED, Worker::THROW_STD,
                                  Worker::THROW_INT};
    for (Worker::Kind kind : kinds)
    {
        SCOPED_TRACE("worker kind " + std::to_string(kind));
        // Declared outside the inner block so that it outlives the thread, which is joined where
        // that block ends.
        Worker worker(kind);
        {
            lang::Ptr<lang::Thread> thread;
            {
                // The thread runs its own clone: the caller's functor may go at once.
                lang::Functor const func{lang::Func1<Worker>(&worker, &Worker::run)};
                thread = new lang::Thread(func, true);
            }
            ASSERT_TRUE(waitFor(worker.m_started));
            EXPECT_FALSE(worker.m_done);
            // Has to come before the block ends, or the joining destructor would wait forever on
            // the spinning worker.
            worker.m_release = true;
        }
        // The joining destructor returned, so the callable has ended.
        EXPECT_TRUE(worker.m_done);
    }
}

TEST(Thread, UnjoinedThreadRunsOn)
{
    Worker worker(Worker::THROW_ENGINE);
    {
        lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor(lang::Func1<Worker>(&worker, &Worker::run)), false));
        ASSERT_TRUE(waitFor(worker.m_started));
    }
    // The Ptr is gone, yet the worker is still held by m_release, so the destructor did not wait
    // for it.
    EXPECT_FALSE(worker.m_done);
    worker.m_release = true;
    // Setting m_done is the thread's last access to the worker, so once it is seen this stack
    // frame may go.
    EXPECT_TRUE(waitFor(worker.m_done));
}

TEST(Thread, RefusedPriorityLeavesTheThreadRunning)
{
    Worker worker(Worker::RETURN);
    lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor(lang::Func1<Worker>(&worker, &Worker::run)), true));
    ASSERT_TRUE(waitFor(worker.m_started));
    int const before = thread->priority();
    thread->setPriority(before + 5);
    // A normal thread may only have priority 0 here, so the request is refused.
    EXPECT_EQ(thread->priority(), before);
    worker.m_release = true;
    EXPECT_TRUE(waitFor(worker.m_done));
}

TEST(Thread, SleepsAtLeastTheTimeAsked)
{
    // 1200 passes a full second: a sleep that kept only the part below a second would return after
    // 200.
    for (unsigned int millis : {0u, 10u, 1200u})
    {
        int64_t const start = lang::System::currentTimeMicros();
        lang::Thread::sleep(millis);
        EXPECT_GE(millisSince(start), static_cast<int64_t>(millis)) << "sleep(" << millis << ")";
    }
}

// Sets m_trying just before asking for the mutex and m_locked once it has it. Seeing m_trying
// therefore does not prove that the thread is already blocked.
class Locker
{
public:
    explicit Locker(lang::Mutex& mutex) : m_mutex(mutex), m_trying(false), m_locked(false) {}

    void run()
    {
        m_trying = true;
        lang::Mutex::Lock lock(m_mutex);
        m_locked = true;
    }

    lang::Mutex& m_mutex;
    std::atomic<bool> m_trying;
    std::atomic<bool> m_locked;
};

TEST(Mutex, OwnerRelocksWhileOtherThreadsWait)
{
    lang::Mutex mutex;
    Locker locker(mutex);
    mutex.lock();
    {
        // These raise the number of locks held from 1 to 3, and leaving the block brings it back
        // to 1, so the mutex stays owned.
        lang::Mutex::Lock again(mutex);
        lang::Mutex::Lock andAgain(mutex);
    }
    lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor(lang::Func1<Locker>(&locker, &Locker::run)), true));
    ASSERT_TRUE(waitFor(locker.m_trying));
    // Gives the other thread time to get from m_trying to the lock itself; without it the next
    // check could pass too early to mean anything.
    lang::Thread::sleep(50);
    EXPECT_FALSE(locker.m_locked) << "the lock was taken while another thread held it";

    // Relocking needs an unlock for each lock: one more is still held.
    mutex.lock();
    mutex.unlock();
    lang::Thread::sleep(20);
    EXPECT_FALSE(locker.m_locked);

    mutex.unlock();
    EXPECT_TRUE(waitFor(locker.m_locked));
    // Dropping the last reference joins the thread, so its scoped lock is gone before the mutex is
    // taken again.
    thread = nullptr;
    // The other thread's scoped lock released it again.
    mutex.lock();
    mutex.unlock();
}
} // namespace
