/*
 * Exercises a timeline of stepped integer keys, both directly through get and through a
 * DataIntState that keeps its own current time. The tests build a timeline, hand it to a state as
 * a raw pointer, and then move the state with seek or update before reading time, index, value and
 * change. The timelines are declared ahead of the state, so they outlive it.
 */
#include <game/animation/TimelineDiscrete.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using game::animation::DataIntState;
using game::animation::DiscreteKeyframe;
using game::animation::TimelineBase;
using game::animation::TimelineDiscrete;

namespace
{
typedef TimelineDiscrete<int> Steps;

// Keys (0, 3) and (0.5, 7), duration 1.
std::unique_ptr<Steps> steps(std::int32_t mode)
{
    std::unique_ptr<Steps> s(new Steps());
    s->addFrame(DiscreteKeyframe<int>{0, 3});
    s->addFrame(DiscreteKeyframe<int>{0.5f, 7});
    s->setDuration(1);
    s->setWrapMode(mode);
    return s;
}
} // namespace

// A key takes over only when the time is strictly greater than its own: 0.5 still gives 3 from the
// key at 0, while 0.51 gives 7.
TEST(TimelineDiscrete, AValueHoldsUntilTheTimeIsPastTheNextKey)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // With duration 1 a loop wraps 1.25 to 0.25, giving 3, and -0.25 to 0.75, giving 7. A clamp
    // stops 5 at the end and -5 at the start. NaN has to land on the first key.
    struct Case
    {
        std::int32_t mode;
        float t;
        int index, value;
    } const cases[] = {
        {TimelineBase::WRAP_LOOP, 0, 0, 3},
        {TimelineBase::WRAP_LOOP, 0.5f, 0, 3},
        {TimelineBase::WRAP_LOOP, 0.51f, 1, 7},
        {TimelineBase::WRAP_LOOP, 0.99f, 1, 7},
        {TimelineBase::WRAP_LOOP, 1.25f, 0, 3},
        {TimelineBase::WRAP_LOOP, -0.25f, 1, 7},
        {TimelineBase::WRAP_LOOP, nan, 0, 3},
        {TimelineBase::WRAP_CLAMP, 5, 1, 7},
        {TimelineBase::WRAP_CLAMP, -5, 0, 3},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<Steps> const timeline = steps(c.mode);
        EXPECT_EQ(timeline->get(c.t), c.value) << c.mode << " at " << c.t;
        DataIntState state;
        state.setTimeline(timeline.get());
        state.seek(c.t);
        EXPECT_EQ(state.getIndex(), c.index) << c.mode << " at " << c.t;
        EXPECT_EQ(state.getValue(), c.value) << c.mode << " at " << c.t;
        EXPECT_EQ(state.getChange(), c.value) << c.mode << " at " << c.t;
    }
}

TEST(TimelineDiscrete, BeforeTheFirstKeyALoopHoldsTheLastAndAClampTheFirst)
{
    for (std::int32_t mode : {TimelineBase::WRAP_LOOP, TimelineBase::WRAP_CLAMP})
    {
        Steps timeline;
        timeline.addFrame(DiscreteKeyframe<int>{0.25f, 1});
        timeline.addFrame(DiscreteKeyframe<int>{0.5f, 2});
        timeline.setDuration(1);
        timeline.setWrapMode(mode);
        // Nothing precedes time 0.1 in this round, so a loop still shows the 2 left from the round
        // before, while a clamp has no earlier round.
        EXPECT_EQ(timeline.get(0.1f), mode == TimelineBase::WRAP_LOOP ? 2 : 1) << mode;
    }
}

TEST(TimelineDiscrete, UpdatesAdvanceTheStatesTime)
{
    std::unique_ptr<Steps> const timeline = steps(TimelineBase::WRAP_LOOP);
    DataIntState state;
    state.setTimeline(timeline.get());
    state.update(0.3f);
    EXPECT_EQ(state.getValue(), 3);
    state.update(0.3f);
    EXPECT_FLOAT_EQ(state.getTime(), 0.6f);
    EXPECT_EQ(state.getValue(), 7);
    // The change is the new value itself, not the step from 3 to 7, which would be 4.
    EXPECT_EQ(state.getChange(), 7);
    // The time reaches 0.6 + 0.6 = 1.2 and is stored wrapped, as 0.2.
    state.update(0.6f);
    EXPECT_NEAR(state.getTime(), 0.2f, 1e-6f);
    EXPECT_EQ(state.getValue(), 3);
}

TEST(TimelineDiscrete, AnEmptyTimelineSetsZero)
{
    std::unique_ptr<Steps> const full = steps(TimelineBase::WRAP_LOOP);
    Steps empty;
    EXPECT_EQ(empty.get(0.7f), 0);
    DataIntState state;
    state.setTimeline(full.get());
    state.seek(0.7f);
    // The state stood at 0.7 with value 7, so the zeros below prove that switching timelines
    // clears it.
    state.setTimeline(&empty);
    EXPECT_EQ(state.getTime(), 0);
    EXPECT_EQ(state.getValue(), 0);
    EXPECT_EQ(state.getChange(), 0);
    state.update(0.7f);
    EXPECT_EQ(state.getTime(), 0);
}

TEST(TimelineDiscrete, NamesAndClone)
{
    std::unique_ptr<Steps> const original = steps(TimelineBase::WRAP_CLAMP);
    EXPECT_EQ(original->getType(), std::string("DataInt"));
    EXPECT_EQ(original->getName(), std::string("<timeline_discrete_name_not_set>"));
    std::unique_ptr<TimelineBase> const copy = original->clone();
    // The local variable hides the helper function steps from here on, so the original has to be
    // built first.
    Steps const* const steps = dynamic_cast<Steps const*>(copy.get());
    ASSERT_NE(steps, nullptr);
    EXPECT_EQ(steps->getKeyframeCount(), 2);
    EXPECT_EQ(steps->getKeyframe(1).value, 7);
    EXPECT_EQ(steps->getDuration(), 1);
    EXPECT_EQ(steps->getWrapMode(), TimelineBase::WRAP_CLAMP);
    EXPECT_EQ(steps->get(0.75f), 7);
}
