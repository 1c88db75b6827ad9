/*
 * Checks how keyframe tracks turn a time into an offset, scale and rotation. A track is added
 * under an id, a TileAnimationState picks the track and carries time, direction and the last
 * segment found, and animate() applies the interpolated keyframe to the values passed in. Most
 * tests go through at(), which sets up a new state for each query; those about the search or about
 * replaced tracks keep one state across calls.
 */
#include <TileAnimationManager.h>
#include <TileAnimationState.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
typedef TileAnimationManager::AnimationFrame Frame;

float const PI = 3.14159265358979f;

// Fields not set here keep the Frame defaults, which leave the y offset, scale and rotation of a
// result unchanged.
Frame frame(float time, float offsetX, float easing = 0)
{
    Frame f;
    f.time = time;
    f.offsetX = offsetX;
    f.easing = easing;
    return f;
}

Frame transform(float time, float scale, float rotation)
{
    Frame f;
    f.time = time;
    f.scaleX = scale;
    f.scaleY = scale;
    f.rotation = rotation;
    return f;
}

/** What animate gave, from the start offset (0, 5), scale (1, 1) and rotation 0 over the box (0, 0) to (10, 10). */
struct Result
{
    math::float2 offset = math::float2(0, 5);
    math::float2 scale = math::float2(1, 1);
    float rotation = 0;
};

class TileAnimationManagerTest : public ::testing::Test
{
protected:
    lang::Ptr<TileAnimationManager> m_manager = new TileAnimationManager();

    // The direction is set before the setup because the setup picks the start keyframe from it. A
    // new state for each call keeps a segment found earlier from influencing the result.
    Result at(int id, float time, bool reverse = false)
    {
        TileAnimationState state;
        state.setTrackId(id);
        state.setReverse(reverse);
        m_manager->setupTileAnimationState(state);
        state.setTime(time);
        return animate(state);
    }

    // Takes the state by reference because animate() stores the segment it found there, which the
    // tests read back with getCurrentFrame().
    Result animate(TileAnimationState& state)
    {
        Result r;
        m_manager->animate(state, r.offset, r.scale, r.rotation, math::float2(0, 0), math::float2(10, 10));
        return r;
    }
};

// The expected values follow u + 1.2 * easing * u * (1 - u), where u is the fraction of the
// segment. With easing 1 at time 1.5, u is 0.75 and the result is 10 * (0.75 + 0.225) = 9.75. In
// reverse u is measured from the later keyframe, so the same time gives u = 0.25 and 10 - 10 *
// (0.25 + 0.225) = 5.25. The easing still comes from the earlier keyframe, the only one given a
// value here.
TEST_F(TileAnimationManagerTest, SegmentsInterpolateWithTheEasingOfTheirEarlierKeyframe)
{
    struct Case
    {
        float easing;
        float time;
        bool reverse;
        float offsetX;
    } const cases[] = {
        {0, 1, false, 5},
        {1, 1, false, 8}, // 5 + 10 * 1.2 * 0.25
        {0, 0.5f, false, 2.5f},
        {1, 1.5f, false, 9.75f},
        {-1, 1, false, 2},
        {0, 0, false, 0},
        {0, 2, false, 10},
        // In reverse the fraction runs from the later keyframe: u = 0.25 at time 1.5.
        {0, 1.5f, true, 7.5f},
        {1, 1.5f, true, 5.25f},
        {1, 1, true, 2},
    };
    for (Case const& c : cases)
    {
        // Adding under the same id replaces the track, so each case sees only its own easing.
        m_manager->addAnimation(1, {frame(0, 0, c.easing), frame(2, 10)}, false, 0.5f, 0.5f);
        Result const r = at(1, c.time, c.reverse);
        EXPECT_NEAR(r.offset.x, c.offsetX, 1e-5f) << "easing " << c.easing << " at " << c.time
                                                  << (c.reverse ? " reverse" : "");
        EXPECT_EQ(r.offset.y, 5.0f);
    }
}

// The anchor is the middle of the box, (5, 5), and the start offset (0, 5) lies (-5, 0) from it.
// Scale 2 makes that (-10, 0), hence (-5, 5). A quarter turn makes it (0, -5), hence (5, 0). Scale
// 0.5 with a half turn makes it (2.5, 0), hence (7.5, 5). Without an anchor the offset stays,
// while scale and rotation still change.
TEST_F(TileAnimationManagerTest, ScaleAndRotationMoveTheOffsetOnlyAboutAnAnchor)
{
    struct Case
    {
        bool anchored;
        float scale;
        float rotation;
        math::float2 offset;
    } const cases[] = {
        {false, 2, 0, math::float2(0, 5)},
        {false, 3, 1, math::float2(0, 5)},
        {true, 2, 0, math::float2(-5, 5)},
        {true, 1, 0, math::float2(0, 5)},
        {true, 1, PI / 2, math::float2(5, 0)},
        {true, 0.5f, PI, math::float2(7.5f, 5)},
    };
    for (Case const& c : cases)
    {
        // Both keyframes are alike, so interpolation has no effect on the result at time 0.5.
        m_manager->addAnimation(3, {transform(0, c.scale, c.rotation), transform(1, c.scale, c.rotation)}, c.anchored,
                                0.5f, 0.5f);
        Result const r = at(3, 0.5f);
        EXPECT_NEAR(r.offset.x, c.offset.x, 1e-5f) << c.anchored << " " << c.scale << " " << c.rotation;
        EXPECT_NEAR(r.offset.y, c.offset.y, 1e-5f) << c.anchored << " " << c.scale << " " << c.rotation;
        EXPECT_EQ(r.scale, math::float2(c.scale, c.scale));
        EXPECT_NEAR(r.rotation, c.rotation, 1e-6f);
    }
}

// The box has a different corner and size on each axis, so a mix-up of x and y or a forgotten box
// origin would show.
TEST_F(TileAnimationManagerTest, AnchorIsAFractionOfTheBox)
{
    m_manager->addAnimation(3, {transform(0, 2, 0), transform(1, 2, 0)}, true, 0, 1);
    TileAnimationState state;
    state.setTrackId(3);
    math::float2 offset(4, 6);
    math::float2 scale(1, 1);
    float rotation = 0;
    m_manager->animate(state, offset, scale, rotation, math::float2(2, 2), math::float2(6, 10));
    // The anchor is (2, 10): the offset doubles its distance from it.
    EXPECT_EQ(offset, math::float2(6, 2));
}

// Offset and rotation are added, but scale is multiplied: (3, 4) by 2 gives (6, 8). Both keyframes
// sit at time 0, so the track has no length and its first keyframe still applies.
TEST_F(TileAnimationManagerTest, ResultsAddToTheValuesGiven)
{
    Frame f = transform(0, 2, 0.5f);
    f.offsetX = 1;
    f.offsetY = -3;
    m_manager->addAnimation(4, {f, f}, false, 0.5f, 0.5f);
    TileAnimationState state;
    state.setTrackId(4);
    math::float2 offset(10, 20);
    math::float2 scale(3, 4);
    float rotation = 1;
    m_manager->animate(state, offset, scale, rotation, math::float2(), math::float2());
    EXPECT_EQ(offset, math::float2(11, 17));
    EXPECT_EQ(scale, math::float2(6, 8));
    EXPECT_EQ(rotation, 1.5f);
}

TEST_F(TileAnimationManagerTest, TimesPastTheEndAndUnknownTracksChangeNothing)
{
    m_manager->addAnimation(1, {transform(0, 2, 1), transform(2, 2, 1)}, true, 0.5f, 0.5f);
    // Each comparison with NaN is false, so a plain test for time greater than the end would let
    // it through to the search.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        int id;
        float time;
    } const cases[] = {{1, 2.5f}, {1, 1e30f}, {1, nan}, {2, 1}, {-1, 0}};
    // The given values must come back exactly as they were, even though the track would scale,
    // rotate and move them about its anchor.
    for (Case const& c : cases)
    {
        Result const r = at(c.id, c.time);
        EXPECT_EQ(r.offset, math::float2(0, 5)) << c.id << " at " << c.time;
        EXPECT_EQ(r.scale, math::float2(1, 1)) << c.id << " at " << c.time;
        EXPECT_EQ(r.rotation, 0.0f) << c.id << " at " << c.time;
    }
}

// None of these may hang: each search tries every segment at most once.
TEST_F(TileAnimationManagerTest, TimesNoSegmentHoldsTakeAnEndKeyframe)
{
    // Keyframes are searched in the order given, without sorting. For time 0.75 the segment from
    // 0.5 to 3 holds it, with u = 0.25 / 2.5 = 0.1 and offset 3 + 3 * 0.1 = 3.3. Where no segment
    // holds the time, the first keyframe's offset is expected, in either direction.
    struct Case
    {
        char const* what;
        std::vector<Frame> frames;
        float time;
        bool reverse;
        float offsetX;
    } const cases[] = {
        {"before the first keyframe", {frame(1, 3), frame(2, 10)}, 0.5f, false, 3},
        {"before the first keyframe, reverse", {frame(1, 3), frame(2, 10)}, 0.5f, true, 3},
        {"unsorted, before them all", {frame(0.5f, 3), frame(3, 6), frame(1, 9)}, 0.2f, false, 3},
        {"unsorted, between", {frame(0.5f, 3), frame(3, 6), frame(1, 9)}, 0.75f, false, 3.3f},
        {"one keyframe", {frame(1, 4)}, 1, false, 4},
        {"one keyframe, before it", {frame(1, 4)}, 0, true, 4},
    };
    for (Case const& c : cases)
    {
        m_manager->addAnimation(5, c.frames, false, 0.5f, 0.5f);
        Result const r = at(5, c.time, c.reverse);
        EXPECT_NEAR(r.offset.x, c.offsetX, 1e-5f) << c.what;
    }
}

TEST_F(TileAnimationManagerTest, TwoKeyframesAtOneTimeGiveTheSegmentsStart)
{
    m_manager->addAnimation(5, {frame(0, 0), frame(1, 2), frame(1, 8), frame(2, 9)}, false, 0.5f, 0.5f);
    TileAnimationState state;
    state.setTrackId(5);
    m_manager->setupTileAnimationState(state);
    // Places the search on the segment from 1 to 1. The segment before it also gives 2 at time 1,
    // so it is the unchanged current frame that shows which one was used.
    state.setCurrentFrame(1);
    state.setTime(1);
    EXPECT_EQ(animate(state).offset.x, 2.0f) << "no division by the segment's zero length";
    EXPECT_EQ(state.getCurrentFrame(), 1);
}

// The state is not set up by the test. Its duration starts at -1 and reads 0 afterwards, so
// animate() has set it up on the way.
TEST_F(TileAnimationManagerTest, TrackWithoutKeyframesChangesNothing)
{
    m_manager->addAnimation(6, {}, true, 0.5f, 0.5f);
    TileAnimationState state;
    state.setTrackId(6);
    Result const r = animate(state);
    EXPECT_EQ(state.getDuration(), 0.0f);
    EXPECT_EQ(r.offset, math::float2(0, 5));
    EXPECT_EQ(r.scale, math::float2(1, 1));
}

// The stored frame is the index of the segment's earlier keyframe. Time 0.5 lies before the stored
// segment 2, so the search must come round to segment 0. Time 3 is the end of segment 2 and
// belongs to it, so four keyframes give 2 as the highest index here.
TEST_F(TileAnimationManagerTest, SearchGoesOnFromTheLastSegmentFound)
{
    m_manager->addAnimation(7, {frame(0, 0), frame(1, 10), frame(2, 20), frame(3, 30)}, false, 0.5f, 0.5f);
    TileAnimationState state;
    state.setTrackId(7);
    struct Step
    {
        float time;
        int frame;
        float offsetX;
    } const steps[] = {{2.5f, 2, 25}, {2.75f, 2, 27.5f}, {0.5f, 0, 5}, {3, 2, 30}};
    for (Step const& s : steps)
    {
        state.setTime(s.time);
        EXPECT_NEAR(animate(state).offset.x, s.offsetX, 1e-5f) << s.time;
        EXPECT_EQ(state.getCurrentFrame(), s.frame) << s.time;
    }
}

// The state still holds frame 3 and the length 3 of the old track, while the new one has just
// keyframes 0 and 1. Time 2.5 fits the old length, so animate() has to bring the index back into
// range before it reads a keyframe.
TEST_F(TileAnimationManagerTest, StateOfAReplacedShorterTrackStaysInsideIt)
{
    m_manager->addAnimation(8, {frame(0, 0), frame(1, 10), frame(2, 20), frame(3, 30)}, false, 0.5f, 0.5f);
    TileAnimationState state;
    state.setTrackId(8);
    state.setReverse(true);
    m_manager->setupTileAnimationState(state);
    EXPECT_EQ(state.getCurrentFrame(), 3);

    m_manager->addAnimation(8, {frame(0, 0), frame(1, 10)}, false, 0.5f, 0.5f);
    state.setTime(2.5f);
    EXPECT_EQ(animate(state).offset.x, 10.0f) << "past the new last keyframe: the last one";
    EXPECT_EQ(state.getCurrentFrame(), 1);
}

// The duration is the time of the last keyframe, 1.25. Playback starts at keyframe 0, or at the
// last one, 2, in reverse. An unknown track leaves the state as it was created, without a manager.
TEST_F(TileAnimationManagerTest, SetupGivesTheLastTimeAndTheStartKeyframe)
{
    m_manager->addAnimation(2, {frame(0, 0), frame(0.5f, 1), frame(1.25f, 2)}, false, 0.5f, 0.5f);
    struct Case
    {
        int id;
        bool reverse;
        float duration;
        int frame;
        bool managed;
    } const cases[] = {{2, false, 1.25f, 0, true}, {2, true, 1.25f, 2, true}, {9, false, -1, 0, false}};
    for (Case const& c : cases)
    {
        TileAnimationState state;
        state.setTrackId(c.id);
        state.setReverse(c.reverse);
        m_manager->setupTileAnimationState(state);
        EXPECT_EQ(state.getDuration(), c.duration) << c.id << c.reverse;
        EXPECT_EQ(state.getCurrentFrame(), c.frame) << c.id << c.reverse;
        EXPECT_EQ(state.getManager() == m_manager.ptr(), c.managed) << c.id << c.reverse;
    }
}

TEST_F(TileAnimationManagerTest, AddingCopiesTheKeyframesAndReplacesTheTrack)
{
    std::vector<Frame> frames = {frame(0, 1), frame(1, 2)};
    m_manager->addAnimation(1, frames, true, 0.25f, 0.75f);
    // Changes the caller's vector after the call; the stored track must still give 1.
    frames[0].offsetX = 99;
    ASSERT_NE(m_manager->findAnimation(1), nullptr);
    EXPECT_EQ(m_manager->findAnimation(1)->frames[0].offsetX, 1.0f);
    EXPECT_TRUE(m_manager->findAnimation(1)->anchored);
    EXPECT_EQ(m_manager->findAnimation(1)->anchorY, 0.75f);

    m_manager->addAnimation(1, {frame(0, 5)}, false, 0.5f, 0.5f);
    // The new keyframe list takes the place of the old one and is not appended to it, which would
    // give 3.
    EXPECT_EQ(m_manager->findAnimation(1)->frames.size(), 1u);
    EXPECT_FALSE(m_manager->findAnimation(1)->anchored);
    EXPECT_EQ(m_manager->findAnimation(2), nullptr);
}
} // namespace
