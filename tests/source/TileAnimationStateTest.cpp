/*
 * Checks the playback state by itself and together with a manager. The state moves its time in
 * update(), by the time step times the speed, and reports whether it is still playing; animate()
 * passes that time on to the manager it was set up with. Until that setup, update() returns false
 * and animate() leaves the values alone.
 */
#include <TileAnimationManager.h>
#include <TileAnimationState.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

namespace
{
TileAnimationManager::AnimationFrame keyframe(float time, float offsetX)
{
    TileAnimationManager::AnimationFrame f;
    f.time = time;
    f.offsetX = offsetX;
    return f;
}

TEST(TileAnimationStateTest, StartsNotSetUp)
{
    TileAnimationState state;
    EXPECT_EQ(state.getSpeed(), 1.0f);
    EXPECT_EQ(state.getDuration(), -1.0f);
    EXPECT_EQ(state.getTime(), 0.0f);
    EXPECT_EQ(state.getTrackId(), -1);
    EXPECT_EQ(state.getManager(), nullptr);
    EXPECT_FALSE(state.isReverse());
    EXPECT_FALSE(state.isLooping());
    EXPECT_FALSE(state.isHolding());
    EXPECT_EQ(state.getCurrentFrame(), 0);
    EXPECT_FALSE(state.update(0.1f)) << "not set up";
    EXPECT_EQ(state.getTime(), 0.0f);
}

TEST(TileAnimationStateTest, UpdatePlaysForwardOrBackOnceLoopingOrHolding)
{
    struct Case
    {
        bool reverse, loop, hold;
        float duration, start, dt, speed;
        bool playing;
        float time;
    } const cases[] = {
        {false, false, false, 2, 0, 1, 1, true, 1},
        {false, false, false, 2, 0, 0.5f, 2, true, 1},
        {false, false, false, 2, 1, 1, 1, false, 2},
        {false, false, false, 2, 1.5f, 1, 1, false, 2.5f},
        {false, true, false, 2, 1.5f, 1, 1, true, 0.5f},
        {false, true, false, 2, 1.5f, 6.75f, 1, true, 0.25f},
        {false, false, true, 2, 1.5f, 1, 1, true, 2},
        {false, true, true, 2, 1.5f, 1, 1, true, 0.5f},
        {true, false, false, 2, 2, 1, 1, true, 1},
        {true, false, false, 2, 1, 1, 1, true, 0},
        {true, false, false, 2, 0.5f, 1, 1, false, -0.5f},
        {true, true, false, 2, 0.5f, 1, 1, true, 1.5f},
        {true, true, false, 2, 0.5f, 4.75f, 1, true, 1.75f},
        {true, false, true, 2, 0.5f, 1, 1, true, 0},
        {false, true, false, 0, 0, 0.5f, 1, true, 0},
        {true, true, false, 0, 0, 0.5f, 1, true, 0},
    };
    lang::Ptr<TileAnimationManager> const manager = new TileAnimationManager();
    for (Case const& c : cases)
    {
        TileAnimationState state;
        // Gives the duration directly, so the cases need no track in the manager.
        state.setup(manager, c.duration, 0);
        state.setReverse(c.reverse);
        state.setLoop(c.loop);
        state.setHold(c.hold);
        state.setSpeed(c.speed);
        state.setTime(c.start);
        SCOPED_TRACE(testing::Message() << (c.reverse ? "reverse" : "forward") << (c.loop ? " loop" : "")
                                        << (c.hold ? " hold" : "") << " from " << c.start << " by " << c.dt
                                        << " x" << c.speed << " over " << c.duration);
        EXPECT_EQ(state.update(c.dt), c.playing);
        EXPECT_FLOAT_EQ(state.getTime(), c.time);
    }
}

TEST(TileAnimationStateTest, AnimateGoesThroughItsManager)
{
    lang::Ptr<TileAnimationManager> const manager = new TileAnimationManager();
    manager->addAnimation(4, {keyframe(0, 0), keyframe(1, 10)}, false, 0.5f, 0.5f);

    TileAnimationState state;
    state.setTrackId(4);
    MenuAnimation::AnimationValues values;
    state.animate(values, math::float2(0, 0), math::float2(1, 1));
    EXPECT_EQ(values.offset, math::float2(0, 0)) << "no manager yet";

    // As the tile world asks for the values at a fraction of the track.
    manager->setupTileAnimationState(state);
    state.setTime(0.25f * state.getDuration());
    // A start value other than zero shows that the track is added to it: 1 + 10 * 0.25 = 3.5.
    values.offset = math::float2(1, 1);
    state.animate(values, math::float2(0, 0), math::float2(1, 1));
    EXPECT_EQ(values.offset, math::float2(3.5f, 1));
    EXPECT_EQ(values.scale, math::float2(1, 1));
    EXPECT_EQ(values.rotation, 0.0f);

    // Played through update, a whole pass ends on the last keyframe.
    state.setTime(0);
    state.setHold(true);
    EXPECT_TRUE(state.update(0.6f));
    // The time would be 1.2, but holding keeps it at the duration of 1. Without the hold it would
    // lie past the end, where animate() changes nothing.
    EXPECT_TRUE(state.update(0.6f));
    // Starts again from fresh values, because animate() adds to what it is given and would
    // otherwise count the earlier 3.5.
    values = MenuAnimation::AnimationValues();
    state.animate(values, math::float2(0, 0), math::float2(1, 1));
    EXPECT_EQ(values.offset, math::float2(10, 0));
}
} // namespace
