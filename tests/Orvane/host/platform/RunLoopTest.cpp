/*
 * Checks the order and timing of run loop tasks, first on a virtual clock and then on the real
 * one. With the virtual clock, time moves only when a test or a waiting loop moves it, so results
 * are exact numbers. With the real clock the tests check bounds, and use a second thread to post
 * or to wake. Times are whole microseconds throughout.
 */
#include <host/RealClock.h>
#include <host/RunLoop.h>
#include <host/VirtualClock.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using host::RunLoop;
using host::VirtualClock;

namespace
{
class VirtualLoop : public ::testing::Test
{
protected:
    // Starts at 1000, so a logged time can't be mistaken for an unset zero.
    lang::Ptr<VirtualClock> m_clock = new VirtualClock(1000);
    lang::Ptr<RunLoop> m_loop = new RunLoop(m_clock);
    std::string m_log;

    // Logs the time at which the task runs, not the time it was posted for.
    std::function<void()> note(std::string const& what)
    {
        return [this, what] { m_log += what + "@" + std::to_string(m_clock->now()) + " "; };
    }
};

TEST_F(VirtualLoop, RunsDueTasksByDeadlineThenPostingOrder)
{
    m_loop->postAt(1500, note("c"));
    m_loop->postAt(1200, note("a"));
    m_loop->postAt(1200, note("b"));
    m_loop->post(note("now"));
    // runOnce does not wait: it runs what is due at 1000 and leaves the three later tasks.
    EXPECT_EQ(m_loop->runOnce(), 1);
    EXPECT_EQ(m_log, "now@1000 ");
    m_clock->advance(600);
    EXPECT_EQ(m_loop->runOnce(), 3);
    // All show 1600, because runOnce does not step the clock through the deadlines. a and b share
    // 1200 and keep their posting order.
    EXPECT_EQ(m_log, "now@1000 a@1600 b@1600 c@1600 ");
    EXPECT_EQ(m_loop->pending(), 0u);
}

TEST_F(VirtualLoop, TasksPostedDuringAPassWaitForTheNext)
{
    m_loop->post([this] {
        m_log += "first ";
        m_loop->post([this] { m_log += "second "; });
    });
    EXPECT_EQ(m_loop->runOnce(), 1);
    EXPECT_EQ(m_log, "first ");
    EXPECT_EQ(m_loop->runOnce(), 1);
    EXPECT_EQ(m_log, "first second ");
}

TEST_F(VirtualLoop, CancelDropsPendingTasksEvenFromAnEarlierTaskOfThePass)
{
    RunLoop::TaskId later = 0;
    // Takes later by reference, as it is filled in after this post. Both tasks are due in the same
    // pass, so b is dropped while the pass is under way.
    m_loop->post([&] { m_log += "a "; EXPECT_TRUE(m_loop->cancel(later)); });
    later = m_loop->post(note("b"));
    RunLoop::TaskId const other = m_loop->postAt(5000, note("c"));
    EXPECT_TRUE(m_loop->isPending(other));
    EXPECT_TRUE(m_loop->cancel(other));
    EXPECT_FALSE(m_loop->cancel(other));
    EXPECT_FALSE(m_loop->isPending(other));
    m_loop->runOnce();
    EXPECT_EQ(m_log, "a ");
    EXPECT_FALSE(m_loop->cancel(later));
    EXPECT_EQ(m_loop->pending(), 0u);
}

TEST_F(VirtualLoop, RunUntilVisitsEachDeadlineOnAbsoluteTime)
{
    // A frame source that re-arms itself on absolute deadlines, as a display link does.
    int64_t const interval = 16667;
    int64_t next = 1000 + interval;
    std::vector<int64_t> fired;
    std::function<void()> frame = [&] {
        fired.push_back(m_clock->now());
        // Counted from the last deadline and not from now, so lateness does not add up.
        next += interval;
        m_loop->postAt(next, frame);
    };
    m_loop->postAt(next, frame);
    // The limit is 51006. The deadlines 17667, 34334 and 51001 fall before it, and the fourth,
    // 67668, stays queued.
    m_loop->runUntil(1000 + 3 * interval + 5);
    EXPECT_EQ(fired, (std::vector<int64_t>{1000 + interval, 1000 + 2 * interval, 1000 + 3 * interval}));
    // The clock ends on the limit, not on the last deadline visited.
    EXPECT_EQ(m_clock->now(), 1000 + 3 * interval + 5);
    int64_t deadline = 0;
    ASSERT_TRUE(m_loop->nextDeadline(deadline));
    EXPECT_EQ(deadline, 1000 + 4 * interval);
}

TEST_F(VirtualLoop, RunReturnsWhenIdleOrStopped)
{
    m_loop->postAt(3000, note("a"));
    m_loop->postAt(9000, note("b"));
    // On the virtual clock, waiting means jumping, so this ends as soon as the queue is empty.
    m_loop->run();
    EXPECT_EQ(m_log, "a@3000 b@9000 ");

    m_log.clear();
    // The clock already stands at 9000, so these deadlines are still ahead.
    m_loop->postAt(10000, [this] { m_log += "stop "; m_loop->stop(); });
    m_loop->postAt(20000, note("never"));
    m_loop->run();
    EXPECT_EQ(m_log, "stop ");
    EXPECT_EQ(m_loop->pending(), 1u);
}

TEST_F(VirtualLoop, AnExceptionFromATaskLeavesTheOthersQueued)
{
    m_loop->post([] { throw lang::Exception(lang::Format("boom")); });
    m_loop->post(note("after"));
    EXPECT_THROW(m_loop->runOnce(), lang::Exception);
    // The task that threw is gone from the queue, and the loop can be run again.
    EXPECT_EQ(m_loop->pending(), 1u);
    m_loop->runOnce();
    EXPECT_EQ(m_log, "after@1000 ");
}

TEST(VirtualClock, WaitsByJumpingAndNeverForNever)
{
    VirtualClock clock(50);
    EXPECT_TRUE(clock.waitUntil(80));
    EXPECT_EQ(clock.now(), 80);
    // A deadline already passed counts as reached and does not turn the clock back; set, below,
    // does.
    EXPECT_TRUE(clock.waitUntil(10));
    EXPECT_EQ(clock.now(), 80);
    EXPECT_FALSE(clock.waitUntil(host::Clock::NEVER));
    clock.set(5);
    EXPECT_EQ(clock.now(), 5);
}

TEST(RealClock, APostFromAnotherThreadWakesAWaitingLoop)
{
    lang::Ptr<host::RealClock> clock = new host::RealClock;
    lang::Ptr<RunLoop> loop = new RunLoop(clock);
    bool ran = false;
    int64_t const start = clock->now();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop->post([&] {
            ran = true;
            loop->stop();
        });
    });
    // Nothing is queued yet. On the real clock an idle loop has to wait for a post, where the
    // virtual one returns.
    loop->run();
    poster.join();
    EXPECT_TRUE(ran);
    // The thread sleeps 20000 microseconds; the lower bound leaves some slack.
    EXPECT_GE(clock->now() - start, 15000);
}

TEST(RealClock, AFarDeadlineStillWaits)
{
    // Centuries ahead, as a notification far in the future sets it: more nanoseconds than the
    // steady clock can count.
    lang::Ptr<host::RealClock> clock = new host::RealClock;
    // The smaller step is 10^19 nanoseconds, above the 9.2 * 10^18 that a signed 64-bit count can
    // hold.
    for (int64_t ahead : {int64_t(10000000000000000), int64_t(100000000000000000)})
    {
        SCOPED_TRACE(ahead);
        int64_t const start = clock->now();
        std::thread waker([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            clock->wake();
        });
        // True although the deadline is far off: being woken counts as a wait that ended.
        EXPECT_TRUE(clock->waitUntil(start + ahead));
        int64_t const waited = clock->now() - start;
        waker.join();
        EXPECT_GE(waited, 15000) << "returned at once";
    }
}

TEST(RealClock, APastDeadlineReturnsAtOnce)
{
    // Long ago, as a notification set with a large negative delay gets it: in the steady
    // clock's nanoseconds this wraps round to a time far ahead.
    lang::Ptr<host::RealClock> clock = new host::RealClock;
    int64_t const start = clock->now();
    for (int64_t deadline : {start - 1, int64_t(-10000000000000000), INT64_MIN})
    {
        SCOPED_TRACE(deadline);
        EXPECT_TRUE(clock->waitUntil(deadline));
    }
    // A bound of 60 seconds, wide enough for a slow machine yet far below a wrapped deadline.
    EXPECT_LT(clock->now() - start, 60 * int64_t(1000000)) << "waited for a deadline in the past";
}

TEST(RealClock, RunUntilWaitsForTheDeadline)
{
    lang::Ptr<host::RealClock> clock = new host::RealClock;
    lang::Ptr<RunLoop> loop = new RunLoop(clock);
    int64_t firedAt = 0;
    int64_t const start = clock->now();
    loop->postAfter(10000, [&] { firedAt = clock->now(); });
    // The task fires after 10000, and the loop still waits on until 30000.
    loop->runUntil(start + 30000);
    EXPECT_GE(firedAt - start, 10000);
    EXPECT_GE(clock->now() - start, 30000);
}
} // namespace
