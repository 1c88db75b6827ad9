/*
 * Checks when a display link calls its target, using a virtual clock in microseconds so that the
 * times are exact and nothing really waits. The run loop moves the clock to each due time, and the
 * target records the time it sees. Refreshes belong to a fixed grid of sixty a second, so lateness
 * and the starting time affect which refresh comes next but not where the refreshes lie.
 */
#include <host/DisplayLink.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <vector>

using host::DisplayLink;
using host::RunLoop;
using host::VirtualClock;

namespace
{
class DisplayLinkTest : public ::testing::Test
{
protected:
    // The order of these members matters: the loop is built from the clock, and the link from the
    // loop, while its target writes to m_fired.
    lang::Ptr<VirtualClock> m_clock = new VirtualClock(0);
    lang::Ptr<RunLoop> m_loop = new RunLoop(m_clock);
    std::vector<int64_t> m_fired;
    lang::Ptr<DisplayLink> m_link = new DisplayLink(*m_loop, [this] { m_fired.push_back(m_clock->now()); });
};

TEST_F(DisplayLinkTest, RefreshesLieOnOneGridOfSixtyASecond)
{
    EXPECT_EQ(DisplayLink::refreshTime(0), 0);
    // Refresh n lies at n * 1000000 / 60, rounded down. Working from n avoids drift: refresh 3 is
    // at 50000, not 3 * 16666 = 49998. Rounding goes down below zero too, so -1 gives -16667.
    EXPECT_EQ(DisplayLink::refreshTime(1), 16666);
    EXPECT_EQ(DisplayLink::refreshTime(3), 50000);
    EXPECT_EQ(DisplayLink::refreshTime(60), 1000000);
    EXPECT_EQ(DisplayLink::refreshTime(-1), -16667);
    EXPECT_EQ(DisplayLink::refreshAfter(0), 1);
    EXPECT_EQ(DisplayLink::refreshAfter(16665), 1);
    // Strictly after: a time that lies on refresh 1 gives 2, so a link that has just fired is not
    // given the same refresh again.
    EXPECT_EQ(DisplayLink::refreshAfter(16666), 2);
    EXPECT_EQ(DisplayLink::refreshAfter(-1), 0);
}

TEST_F(DisplayLinkTest, FiresOnEveryNthRefreshAtAbsoluteTimes)
{
    // The first call comes at the next refresh after the start, and the interval counts from
    // there. From 20000 with interval 3 that is refresh 2 at 33333, then refresh 5 at 83333.
    struct Case
    {
        int interval;
        int64_t start;
        std::vector<int64_t> expected;
    } const cases[] = {
        {1, 0, {16666, 33333, 50000, 66666, 83333, 100000}},
        {2, 0, {16666, 50000, 83333}},
        {3, 20000, {33333, 83333}},
        // Below 1 counts as 1.
        {0, 0, {16666, 33333, 50000, 66666, 83333, 100000}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("interval " + std::to_string(c.interval) + " from " + std::to_string(c.start));
        m_fired.clear();
        m_clock->set(c.start);
        m_link = new DisplayLink(*m_loop, [this] { m_fired.push_back(m_clock->now()); });
        m_link->setFrameInterval(c.interval);
        m_link->addToRunLoop();
        m_loop->runUntil(100000);
        EXPECT_EQ(m_fired, c.expected);
        // Clock and loop are shared by the cases, so this link has to stop before the next case
        // sets the clock back.
        m_link->invalidate();
    }
}

TEST_F(DisplayLinkTest, ALateFrameSkipsTheMissedRefreshesWithoutShiftingTheGrid)
{
    bool stalled = false;
    m_link = new DisplayLink(*m_loop, [&] {
        m_fired.push_back(m_clock->now());
        if (!stalled)
        {
            stalled = true;
            m_clock->advance(40000); // the frame at 16666 takes until 56666
        }
    });
    m_link->addToRunLoop();
    m_loop->runUntil(100000);
    // Refreshes 2 and 3, at 33333 and 50000, pass during the stall. The next call is at refresh 4,
    // 66666, and not one period after 56666.
    std::vector<int64_t> const expected = {16666, 66666, 83333, 100000};
    EXPECT_EQ(m_fired, expected);
}

TEST_F(DisplayLinkTest, InvalidatingStopsItEvenFromInsideTheTarget)
{
    m_link = new DisplayLink(*m_loop, [this] {
        m_fired.push_back(m_clock->now());
        if (m_fired.size() == 2)
        {
            m_link->invalidate();
            // The running lambda belongs to the link, so the link has to keep itself alive until
            // its target returns.
            m_link = nullptr; // the last reference goes while the target runs
        }
    });
    m_link->addToRunLoop();
    m_loop->runUntil(200000);
    EXPECT_EQ(m_fired.size(), 2u);
    EXPECT_EQ(m_loop->pending(), 0u);

    lang::Ptr<DisplayLink> link = new DisplayLink(*m_loop, [this] { m_fired.push_back(m_clock->now()); });
    // Invalidating is final: adding the link afterwards schedules nothing.
    link->invalidate();
    link->addToRunLoop();
    EXPECT_FALSE(link->isRunning());
    EXPECT_EQ(m_loop->pending(), 0u);
}

TEST_F(DisplayLinkTest, AddingTwiceSchedulesOnce)
{
    m_link->addToRunLoop();
    m_link->addToRunLoop();
    EXPECT_EQ(m_loop->pending(), 1u);
    m_loop->runUntil(16666);
    EXPECT_EQ(m_fired.size(), 1u);
}
} // namespace
