/*
 * Checks keyframe curves with tangents and the state objects that play them. A timeline owns the
 * keys, the duration and the wrap mode; a state points to a timeline and keeps the time, key
 * index, value and last change. A requested time is first wrapped or clamped, then the key before
 * it is found, then the value is interpolated to the next key. The tests also feed extreme times
 * and unusable key sets, and check which mistakes end the process.
 */
#include <game/animation/TimelineCurve.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using game::animation::CurveFloat2State;
using game::animation::CurveFloatState;
using game::animation::CurveKeyframe;
using game::animation::Iteration;
using game::animation::TimelineBase;
using game::animation::TimelineCurve;

namespace
{
typedef TimelineCurve<float> Curve;
typedef TimelineCurve<math::float2> Curve2;

// Keys (0, 0, m0) and (1, 10, m1): duration 1, looping.
std::unique_ptr<Curve> ramp(float m0 = 0, float m1 = 0)
{
    // Neither duration nor mode is set here: addFrame raises the duration to the last key's time,
    // and looping is the default.
    std::unique_ptr<Curve> c(new Curve());
    c->addFrame(CurveKeyframe<float>{0, 0, m0});
    c->addFrame(CurveKeyframe<float>{1, 10, m1});
    return c;
}

std::unique_ptr<Curve> curve(std::vector<CurveKeyframe<float>> const& keys, float duration, std::int32_t mode)
{
    std::unique_ptr<Curve> c(new Curve());
    for (CurveKeyframe<float> const& k : keys)
        c->addFrame(k);
    // Set after the keys, because addFrame raises the duration. This way a case can have a
    // duration shorter than its keys, or a negative one.
    c->setDuration(duration);
    c->setWrapMode(mode);
    return c;
}

float const NaN = std::numeric_limits<float>::quiet_NaN();
float const INF = std::numeric_limits<float>::infinity();
} // namespace

TEST(TimelineCurve, HermiteBetweenTwoKeys)
{
    // The value is 10(3t^2 - 2t^3) + m0(t^3 - 2t^2 + t) + m1(t^3 - t^2). At t = 0.25 the first
    // part is 10 * 0.15625 = 1.5625. At t = 0.5 the tangent weights are 0.125 and -0.125, so m1 =
    // 10 gives 5 - 1.25 = 3.75.
    struct Case
    {
        float m0, m1, t, value;
    } const cases[] = {
        {0, 0, 0.5f, 5},      // smoothstep midpoint
        {0, 0, 0.25f, 1.5625f},
        {10, 10, 0.5f, 5},    // symmetric tangents cancel at the midpoint
        {0, 10, 0.5f, 3.75f}, // the arriving tangent pulls the midpoint down
        {10, 0, 0.5f, 6.25f},
        {4, 0, 0.25f, 1.5625f + 4 * (0.015625f - 0.125f + 0.25f)},
    };
    for (Case const& c : cases)
        EXPECT_NEAR(ramp(c.m0, c.m1)->get(c.t), c.value, 1e-5f) << c.m0 << " " << c.m1 << " at " << c.t;
}

TEST(TimelineCurve, LoopsOverTheDurationAndClampsOtherwise)
{
    // A loop excludes its end: time 1 becomes 0 and the value falls from 10 to 0, while a clamp
    // keeps 1 and 10. A negative time counts back from the end, so -0.25 becomes 0.75, where the
    // curve is at 10 * 0.84375 = 8.4375.
    struct Case
    {
        std::int32_t mode;
        float t, wrapped, value;
    } const cases[] = {
        {TimelineBase::WRAP_LOOP, 0.5f, 0.5f, 5},
        {TimelineBase::WRAP_LOOP, 1.5f, 0.5f, 5},
        {TimelineBase::WRAP_LOOP, 1, 0, 0},
        {TimelineBase::WRAP_LOOP, -0.25f, 0.75f, 8.4375f},
        {TimelineBase::WRAP_LOOP, 1e9f, 0, 0},
        {TimelineBase::WRAP_CLAMP, 1.5f, 1, 10},
        {TimelineBase::WRAP_CLAMP, 1, 1, 10},
        {TimelineBase::WRAP_CLAMP, -3, 0, 0},
        {7, 2, 1, 10}, // any mode but loop clamps
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<Curve> timeline = ramp();
        timeline->setWrapMode(c.mode);
        EXPECT_FLOAT_EQ(timeline->wrapTime(c.t), c.wrapped) << c.mode << " at " << c.t;
        EXPECT_NEAR(timeline->get(c.t), c.value, 1e-5f) << c.mode << " at " << c.t;
    }
}

TEST(TimelineCurve, AStateKeepsItsTimeIndexValueAndChange)
{
    std::unique_ptr<Curve> timeline = curve({{0, 0, 0}, {1, 10, 0}, {2, 4, 0}}, 2, TimelineBase::WRAP_LOOP);
    CurveFloatState state;
    state.setTimeline(timeline.get());
    EXPECT_EQ(state.getTime(), 0);
    EXPECT_EQ(state.getIndex(), 0);
    EXPECT_EQ(state.getValue(), 0);

    state.update(0.25f);
    // Taken from the timeline, whose get leaves the state untouched, to serve as the value before
    // the second update.
    float const at25 = timeline->get(0.25f);
    state.update(0.25f);
    EXPECT_FLOAT_EQ(state.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(state.getValue(), 5);
    // The change is the new value less the one before this call: 5 - 1.5625 = 3.4375, not the
    // distance from the start.
    EXPECT_FLOAT_EQ(state.getChange(), 5 - at25);

    state.seek(1.5f);
    EXPECT_EQ(state.getIndex(), 1);
    // Halfway from 10 to 4 with zero tangents is 7, and the change from 5 is 2.
    EXPECT_FLOAT_EQ(state.getValue(), 7);
    EXPECT_FLOAT_EQ(state.getChange(), 2);

    // set reports the value itself as the change.
    state.set(1.5f);
    EXPECT_FLOAT_EQ(state.getChange(), 7);

    // Past the end the time wraps and the change runs back.
    state.update(1);
    // 1.5 + 1 = 2.5, less the duration of 2, leaves 0.5.
    EXPECT_FLOAT_EQ(state.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(state.getChange(), 5 - 7);
}

TEST(TimelineCurve, AKeyAtALaterKeysTimeBelongsToTheKeyBefore)
{
    // Two keys share time 1 to make a jump. The index is the last key strictly before the time, so
    // exactly 1 still belongs to key 0, and just after it the later twin, key 2, takes over. Time
    // 0 has no earlier key and gets key 0.
    std::unique_ptr<Curve> timeline = curve({{0, 0, 0}, {1, 10, 0}, {1, 20, 0}, {2, 0, 0}}, 2, TimelineBase::WRAP_CLAMP);
    CurveFloatState state;
    state.setTimeline(timeline.get());
    struct Case
    {
        float t;
        int index;
    } const cases[] = {{0, 0}, {1, 0}, {1.0001f, 2}, {2, 2}};
    for (Case const& c : cases)
    {
        state.seek(c.t);
        EXPECT_EQ(state.getIndex(), c.index) << c.t;
    }
}

TEST(TimelineCurve, PairsInterpolateEachComponent)
{
    Curve2 timeline;
    timeline.addFrame(CurveKeyframe<math::float2>{0, math::float2(0, 100), math::float2(0, 0)});
    timeline.addFrame(CurveKeyframe<math::float2>{2, math::float2(10, 0), math::float2(0, 10)});
    timeline.setWrapMode(TimelineBase::WRAP_CLAMP);
    CurveFloat2State state;
    state.setTimeline(&timeline);
    state.seek(1);
    EXPECT_FLOAT_EQ(state.getValue().x, 5);
    // The keys are 2 apart, yet the arriving tangent of 10 counts as 10 * 0.125 = 1.25. Tangents
    // are per segment and are not scaled by its length.
    EXPECT_FLOAT_EQ(state.getValue().y, 50 - 1.25f);
    EXPECT_EQ(timeline.getType(), std::string("CurveFloat2"));
    // The name was never set, so this is what a new timeline reports.
    EXPECT_EQ(timeline.getName(), std::string("curve_name"));
}

// Before the first key a loop is on the segment from the last key to the first key one
// duration on; a clamp holds the first key.
TEST(TimelineCurve, BeforeTheFirstKey)
{
    // The last key (1, 10) runs on to the first key moved to (1.5, 0). Time 0.25 acts as 1.25,
    // halfway along, and gives 5. Time 0 acts as 1 and gives 10, and just under 0.5 the value
    // nears 0.
    std::unique_ptr<Curve> loop = curve({{0.5f, 0, 0}, {1, 10, 0}}, 1, TimelineBase::WRAP_LOOP);
    EXPECT_FLOAT_EQ(loop->get(0.25f), 5);
    EXPECT_FLOAT_EQ(loop->get(0), 10);
    EXPECT_NEAR(loop->get(0.49999f), 0, 1e-3f);
    EXPECT_FLOAT_EQ(loop->get(0.75f), 5);

    std::unique_ptr<Curve> clamp = curve({{0.5f, 3, 0}, {1, 10, 0}}, 1, TimelineBase::WRAP_CLAMP);
    EXPECT_FLOAT_EQ(clamp->get(0), 3);
    EXPECT_FLOAT_EQ(clamp->get(0.25f), 3);
}

TEST(TimelineCurve, EveryTimeGivesAFiniteValueWithinTheKeys)
{
    std::vector<std::unique_ptr<Curve>> timelines;
    timelines.push_back(ramp());
    timelines.push_back(curve({{0.5f, 0, 0}, {1, 10, 0}}, 1, TimelineBase::WRAP_LOOP));
    // The duration of 0.9 is not exact in binary, so wrapping can land a hair beside a key.
    timelines.push_back(curve({{0.3f, 0, 0}, {0.6f, 10, 0}, {0.9f, 2, 0}}, 0.9f, TimelineBase::WRAP_LOOP));
    timelines.push_back(curve({{0.3f, 0, 0}, {0.6f, 10, 0}}, 0.6f, TimelineBase::WRAP_CLAMP));
    timelines.push_back(curve({{0, 4, 0}}, 0, TimelineBase::WRAP_LOOP));      // too short to loop
    timelines.push_back(curve({{0, 4, 0}}, 1e-5f, TimelineBase::WRAP_LOOP));  // too short to loop
    timelines.push_back(curve({{0, 0, 0}, {1, 10, 0}}, -1, TimelineBase::WRAP_LOOP));
    // Adding the duration to -1e-10 rounds to the duration itself, which a loop must not return as
    // a time past its keys. Dividing the huge values leaves no fraction to rely on, and NaN fails
    // every comparison in a key search.
    float const times[] = {0, -1e-10f, -0.3f, -1e30f, 1e30f, 3e38f, 0.6f, 0.9f - 1e-7f, NaN, INF, -INF};
    for (std::size_t i = 0; i < timelines.size(); ++i)
    {
        for (float t : times)
        {
            // A new state for each time keeps one extreme input from affecting the next.
            CurveFloatState state;
            state.setTimeline(timelines[i].get());
            state.seek(t);
            EXPECT_TRUE(std::isfinite(state.getValue())) << "timeline " << i << " at " << t;
            // Zero tangents never leave the keys' range.
            EXPECT_GE(state.getValue(), -1e-4f) << "timeline " << i << " at " << t;
            EXPECT_LE(state.getValue(), 10 + 1e-4f) << "timeline " << i << " at " << t;
            // The lower bound is 0, except for the timeline with duration -1, where the time may
            // go down to -1.
            EXPECT_GE(state.getTime(), std::min(0.f, timelines[i]->getDuration())) << "timeline " << i << " at " << t;
            // Adds the extreme time to the one already stored; a NaN or infinite sum must not
            // reach the value.
            state.update(t);
            EXPECT_TRUE(std::isfinite(state.getValue())) << "timeline " << i << " update by " << t;
        }
    }
}

// A loop needs a duration of some length: 5e-5 is refused and 1e-4 accepted, while a clamp may
// have 0. An empty, negative or infinite timeline is refused, and so is one with a NaN or infinite
// number in a key. In the last case the duration is set to 1 after the infinite key raised it, so
// the key itself is the reason.
TEST(TimelineCurve, ATooShortLoopIsNotPlayable)
{
    struct Case
    {
        std::vector<CurveKeyframe<float>> keys;
        float duration;
        std::int32_t mode;
        bool playable;
    } const cases[] = {
        {{{0, 1, 0}}, 0, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, 0}}, 0, TimelineBase::WRAP_CLAMP, true},
        {{{0, 1, 0}, {5e-5f, 2, 0}}, 5e-5f, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, 0}, {1e-4f, 2, 0}}, 1e-4f, TimelineBase::WRAP_LOOP, true},
        {{}, 0, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, 0}, {1, 2, 0}}, -1, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, 0}, {1, 2, 0}}, INF, TimelineBase::WRAP_CLAMP, false},
        {{{0, 1, 0}, {1, NaN, 0}}, 1, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, INF}, {1, 2, 0}}, 1, TimelineBase::WRAP_LOOP, false},
        {{{0, 1, 0}, {INF, 2, 0}}, 1, TimelineBase::WRAP_CLAMP, false},
    };
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(curve(cases[i].keys, cases[i].duration, cases[i].mode)->isPlayable(), cases[i].playable) << i;

    Curve2 pairs;
    // Just the second component is NaN, so both have to be checked.
    pairs.addFrame(CurveKeyframe<math::float2>{0, math::float2(0, NaN), math::float2()});
    pairs.addFrame(CurveKeyframe<math::float2>{1, math::float2(), math::float2()});
    EXPECT_FALSE(pairs.isPlayable());
}

TEST(TimelineCurve, AddFrameKeepsTheKeysInOrderAndRaisesTheDuration)
{
    Curve timeline;
    EXPECT_EQ(timeline.getDuration(), 0);
    EXPECT_TRUE(timeline.isLooping());
    timeline.addFrame(CurveKeyframe<float>{0.5f, 1, 0});
    // Equal times are allowed and keep the order of adding, so the key with value 2 ends up at
    // index 1.
    timeline.addFrame(CurveKeyframe<float>{0.5f, 2, 0});
    EXPECT_EQ(timeline.getDuration(), 0.5f);
    timeline.setDuration(3);
    timeline.addFrame(CurveKeyframe<float>{2, 3, 0});
    // A key at 2 does not shorten a duration that was set to 3; adding keys can raise it but not
    // lower it.
    EXPECT_EQ(timeline.getDuration(), 3);
    EXPECT_EQ(timeline.getKeyframeCount(), 3);
    EXPECT_EQ(timeline.getKeyframeTime(2), 2);
    EXPECT_EQ(timeline.getKeyframe(1).value, 2);
    // The last key is at 2, so a key at 1 would break the order that the search by time relies on.
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(timeline.addFrame(CurveKeyframe<float>{1, 0, 0}), "frame.time >= m_keyframes.back\\(\\).time");
    EXPECT_DEATH(timeline.getKeyframeTime(3), "\\(unsigned\\)index < m_keyframes.size\\(\\)");
    EXPECT_DEATH(timeline.getKeyframe(-1), "\\(unsigned\\)index < m_keyframes.size\\(\\)");
}

TEST(TimelineCurve, AnEmptyTimelineLeavesItsStateAlone)
{
    Curve empty;
    // With no keys to interpolate, a direct read gives 0.
    EXPECT_EQ(empty.get(0.5f), 0);
    std::unique_ptr<Curve> const full = ramp();
    CurveFloatState state;
    state.setTimeline(full.get());
    state.seek(0.5f);
    // Switching the timeline does not reset the state. With no keys, seek and update do nothing,
    // so the time 0.5 and value 5 from the full timeline remain.
    state.setTimeline(&empty);
    state.seek(0.25f);
    state.update(0.25f);
    EXPECT_EQ(state.getTime(), 0.5f);
    EXPECT_EQ(state.getValue(), 5);
    // Duration is asked of the current timeline and not kept in the state, so it is already 0.
    EXPECT_EQ(state.getDuration(), 0);
    EXPECT_EQ(state.getType(), std::string("CurveFloat"));
    EXPECT_EQ(state.getTimeline(), &empty);
}

TEST(TimelineCurve, AStateWithoutATimelineIsFatal)
{
    CurveFloatState state;
    // The death check runs its statement in a child process, so the same state can be used again
    // on the next line.
    EXPECT_DEATH(state.update(0.1f), "m_timeline");
    EXPECT_DEATH(state.setTimeline(nullptr), "timeline_");
}

TEST(TimelineCurve, CreateAndCloneKeepTheKind)
{
    std::unique_ptr<Curve> original = curve({{0, 1, 2}, {0.5f, 3, 4}}, 2, TimelineBase::WRAP_CLAMP);

    // create takes over the kind and nothing else: no keys, duration 0 and the default loop,
    // although the source clamps.
    std::unique_ptr<TimelineBase> fresh = original->create();
    ASSERT_NE(dynamic_cast<Curve*>(fresh.get()), nullptr);
    EXPECT_EQ(fresh->getKeyframeCount(), 0);
    EXPECT_EQ(fresh->getDuration(), 0);
    EXPECT_EQ(fresh->getWrapMode(), TimelineBase::WRAP_LOOP);

    std::unique_ptr<TimelineBase> copy = original->clone();
    // clone returns the base type, so the cast proves the kind and gives access to the typed keys.
    Curve* const curveCopy = dynamic_cast<Curve*>(copy.get());
    ASSERT_NE(curveCopy, nullptr);
    ASSERT_EQ(curveCopy->getKeyframeCount(), 2);
    EXPECT_EQ(curveCopy->getKeyframe(1).time, 0.5f);
    EXPECT_EQ(curveCopy->getKeyframe(1).value, 3);
    EXPECT_EQ(curveCopy->getKeyframe(1).tangent, 4);
    EXPECT_EQ(curveCopy->getDuration(), 2);
    EXPECT_EQ(curveCopy->getWrapMode(), TimelineBase::WRAP_CLAMP);

    // Growing the original must not show in the copy, which proves that the keys are not shared.
    original->addFrame(CurveKeyframe<float>{3, 0, 0});
    EXPECT_EQ(curveCopy->getKeyframeCount(), 2);
}
