/*
 * Tests a particle's life, motion, frame animation and reuse. Each test builds a particle, steps
 * it with update() and compares the getters with values worked out by hand; the life and frame
 * tests run over tables of cases. update() returns whether the particle still lives, and a life of
 * -1 or less counts as endless.
 */
#include <Particles/Particle.h>
#include <RenderObject.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace
{
using math::float3;
using math::float4;

// Scale and colour are 1 and their rates 0, so only what a test passes in can change.
lang::Ptr<Particle> particle(float life, float3 const& position = float3(), float3 const& velocity = float3(),
                             float3 const& acceleration = float3())
{
    return new Particle(position, velocity, acceleration, float3(1, 1, 1), float3(), float3(), float4(1, 1, 1, 1),
                        float4(), float4(), 0.f, 0.f, 0.f, life);
}

Particle::Frames frames(int n)
{
    Particle::Frames out;
    // Every frame is an object of its own, so comparing pointers tells which index is shown.
    for (int k = 0; k < n; ++k)
        out.push_back(new RenderObject);
    return out;
}

// steps, alive and left run in parallel: after steps[k] the update must return alive[k] and leave
// left[k]. With life 0.5, a step of 0.3 leaves 0.2; a second one takes more than is left, so life
// stops at 0 and not at -0.1.
struct LifeCase
{
    float life;
    std::vector<float> steps;
    std::vector<bool> alive;
    std::vector<float> left;
};

TEST(ParticleTest, LivesUntilItsLifeRunsOut)
{
    LifeCase const cases[] = {
        {0.5f, {0.3f, 0.3f}, {true, false}, {0.2f, 0.f}},
        {0.f, {0.1f}, {false}, {0.f}},
        {1.f, {1.f}, {false}, {0.f}},
        {-1.f, {100.f, 100.f, 1e6f}, {true, true, true}, {-1.f, -1.f, -1.f}},
        {-5.f, {1.f}, {true}, {-5.f}},
        // Between -1 and 0 is not infinite: it runs out at once.
        {-0.5f, {0.1f}, {false}, {0.f}},
    };
    for (LifeCase const& c : cases)
    {
        lang::Ptr<Particle> const p = particle(c.life);
        EXPECT_EQ(c.life, p->getStartLife());
        for (std::size_t k = 0; k < c.steps.size(); ++k)
        {
            EXPECT_EQ(c.alive[k], p->update(c.steps[k])) << "life " << c.life << " step " << k;
            EXPECT_NEAR(c.left[k], p->getLife(), 1e-6f) << "life " << c.life << " step " << k;
        }
    }
}

TEST(ParticleTest, InfiniteLifeEndsOneUpdateAfterItIsDisabled)
{
    lang::Ptr<Particle> const p = particle(-1.f);
    p->disableInfiniteLifeTime();
    // Disabling sets the life to 0 at once, but the particle counts as dead only with the next
    // update.
    EXPECT_EQ(0.f, p->getLife());
    EXPECT_FALSE(p->update(0.1f));

    lang::Ptr<Particle> const finite = particle(2.f);
    finite->disableInfiniteLifeTime();
    EXPECT_EQ(2.f, finite->getLife());
}

TEST(ParticleTest, EachQuantityMovesByItsNewRate)
{
    lang::Ptr<Particle> const p =
        new Particle(float3(1, 2, 3), float3(1, 0, 0), float3(2, 4, 0), float3(1, 1, 1), float3(0.5f, 1, 0),
                     float3(1, 0, 2), float4(1, 1, 1, 1), float4(0, 0, 0, -1), float4(0, 0, 0, 1), 0.1f, 1.f,
                     2.f, 10.f);
    ASSERT_TRUE(p->update(0.5f));
    // Rates first: v = (1, 0, 0) + (2, 4, 0)/2 = (2, 2, 0), then p += v/2.
    EXPECT_EQ(float3(2, 2, 0), p->getVelocity());
    EXPECT_EQ(float3(2, 3, 3), p->getPosition());
    // Scale, colour and rotation follow the same order. Scale x: rate 0.5 + 1 / 2 = 1, scale 1 + 1
    // / 2 = 1.5. Alpha: rate -1 + 1 / 2 = -0.5, alpha 1 - 0.25 = 0.75. Rotation: rate 1 + 2 / 2 =
    // 2, angle 0.1 + 1 = 1.1.
    EXPECT_EQ(float3(1, 1, 1), p->getScaleRate());
    EXPECT_EQ(float3(1.5f, 1.5f, 1.5f), p->getScale());
    EXPECT_EQ(float4(1, 1, 1, 0.75f), p->getColour());
    EXPECT_EQ(2.f, p->getRotationRate());
    EXPECT_NEAR(1.1f, p->getRotation(), 1e-6f);
    EXPECT_NEAR(9.5f, p->getLife(), 1e-6f);
}

TEST(ParticleTest, DeadParticleDoesNotMove)
{
    lang::Ptr<Particle> const p = particle(0.2f, float3(1, 1, 1), float3(5, 5, 5));
    // Life is checked before motion; otherwise each coordinate would end at 3.5.
    EXPECT_FALSE(p->update(0.5f));
    EXPECT_EQ(float3(1, 1, 1), p->getPosition());
}

// The shown index is the timer's share of the loop times the number of frames, rounded down: 1.9 /
// 2 * 3 = 2.85 shows 2. With a loop of 1, 1.3 wraps to 0.3, and 0.3 * 4 = 1.2 shows 1.
struct FrameCase
{
    float loopTime;
    int frames;
    float elapsed;
    int shown; // -1: none
};

TEST(ParticleTest, ShowsTheFrameOfItsShareOfTheLoop)
{
    FrameCase const cases[] = {
        {1.f, 4, 0.6f, 2},
        {1.f, 4, 0.f, 0},
        {1.f, 4, 0.25f, 1},
        {1.f, 4, 0.99f, 3},
        // The timer wraps around the loop.
        {1.f, 4, 1.3f, 1},
        {2.f, 3, 1.9f, 2},
        {1.f, 1, 0.7f, 0},
        // No frame animation: always the first frame, and no NaN from a loop of 0.
        {-1.f, 4, 0.6f, 0},
        {0.f, 4, 0.6f, 0},
        {-0.5f, 4, 0.6f, 0},
        {1.f, 0, 0.6f, -1},
    };
    for (FrameCase const& c : cases)
    {
        lang::Ptr<Particle> const p = particle(100.f);
        Particle::Frames const list = frames(c.frames);
        p->setFrames(list, c.loopTime);
        p->update(c.elapsed);
        EXPECT_FALSE(std::isnan(p->getFrameTimer())) << "loop " << c.loopTime;
        RenderObject const* const expected = c.shown < 0 ? nullptr : list[static_cast<std::size_t>(c.shown)].ptr();
        EXPECT_EQ(expected, p->getCurrentFrame()) << "loop " << c.loopTime << " frames " << c.frames << " after "
                                                  << c.elapsed;
    }
}

TEST(ParticleTest, RestartKeepsNothingOfTheOldParticle)
{
    lang::Ptr<Particle> const p = particle(1.f, float3(1, 1, 1), float3(1, 0, 0));
    p->setFrames(frames(2), 1.f);
    // Moves the frame timer off 0, so that the check below notices a restart that keeps it.
    p->update(0.4f);
    p->restart(float3(5, 5, 5), float3(), float3(), float3(2, 2, 2), float3(), float3(), float4(1, 1, 1, 0.5f),
               float4(), float4(), 0.f, 0.f, 0.f, 3.f);
    EXPECT_EQ(float3(5, 5, 5), p->getPosition());
    EXPECT_EQ(3.f, p->getLife());
    EXPECT_EQ(3.f, p->getStartLife());
    EXPECT_EQ(0.f, p->getFrameTimer());
    EXPECT_EQ(-1.f, p->getFrameLoopTime());
    EXPECT_TRUE(p->getFrames().empty());
    EXPECT_EQ(nullptr, p->getCurrentFrame());
}
} // namespace
