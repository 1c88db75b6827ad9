/*
 * Drives single particle emitters through update calls with fixed time steps and checks what they
 * spawn, when particles die and when the emitter reports that it is finished. Most tests write
 * their settings as the inside of a Lua table, which the fixture compiles and setupFromLua reads.
 * Where an exact value is expected, the minimum and maximum keys are equal, so that the random
 * choice between them has one outcome. Tests that do depend on chance rely on a fixed seed. An
 * update returns true while the emitter still has something to do.
 */
#include "ParticleFixture.h"
#include <Particles/ParticleBoxEmitter.h>
#include <Particles/ParticleSphereEmitter.h>
#include <game/Sprite.h>
#include <lua/LuaException.h>
#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace
{
using math::float3;

/** Long-lived particles, one set per update. */
std::string const STEADY = "minLifeTime = 100, maxLifeTime = 100, minSpawnTimer = 0, maxSpawnTimer = 0, ";

// The tolerance is for values that come from a square root, a sine or a cosine, which are rarely
// exact in float. The text names the failing case, as the tests call this in loops.
void expectNear(float3 const& expected, float3 const& actual, std::string const& what)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

class ParticleEmitterTest : public particles_test::ParticleFixture
{
protected:
    // The keys are Lua source without the outer braces, so they may hold expressions such as
    // math.pi / 2. Each call replaces the same Lua global, but emitters made earlier keep what
    // they have read. An exception from the setup passes through to the caller, and the Ptr
    // releases the half-configured emitter.
    template <class Emitter = ParticleBoxEmitter>
    lang::Ptr<Emitter> emitter(std::string const& keys)
    {
        lang::Ptr<Emitter> const e = new Emitter(res);
        lua::LuaTable t = table("{" + keys + "}");
        e->setupFromLua(&lua, &t);
        return e;
    }
};

struct CountdownCase
{
    std::string keys;
    float dt;
    // The number of live particles expected after each update; its length also sets how many
    // updates are made.
    std::vector<int> sizes;
    float countdownAfter;
};

TEST_F(ParticleEmitterTest, SpawnsOnItsCountdownUntilTheTotal)
{
    // An update takes dt off the countdown and spawns at zero or below. In the second case the
    // countdown runs 0.5, 0.3, 0.1 and then -0.1, which spawns and sets it to 0.5 again: the
    // overshoot is not carried over, so sets come on updates 1, 4 and 7. In the third it is set to
    // 1 on the second update, then falls to 0, -1 and -2.
    CountdownCase const cases[] = {
        // Total 5 in sets of 2 every update: 2, 2, 1, then never again.
        {"minSpawnCount = 2, maxSpawnCount = 2, minTotalParticlesToSpawn = 5, maxTotalParticlesToSpawn = 5",
         0.1f, {2, 4, 5, 5, 5}, -0.2f},
        // One every half second, without a limit.
        {"minSpawnCount = 1, maxSpawnCount = 1, minSpawnTimer = 0.5, maxSpawnTimer = 0.5", 0.2f, {1, 1, 1, 2, 2, 2, 3},
         0.5f},
        // Once the limit is reached the countdown is not reset.
        {"minSpawnCount = 1, maxSpawnCount = 1, minSpawnTimer = 1, maxSpawnTimer = 1, "
         "minTotalParticlesToSpawn = 2, maxTotalParticlesToSpawn = 2",
         1.f, {1, 2, 2, 2, 2}, -2.f},
    };
    for (CountdownCase const& c : cases)
    {
        // Here some keys appear twice in one table. The later one has to win, since the second and
        // third cases replace the zero timers that way.
        lang::Ptr<ParticleBoxEmitter> const e =
            emitter("minLifeTime = 100, maxLifeTime = 100, minSpawnTimer = 0, maxSpawnTimer = 0, " + c.keys);
        std::vector<int> sizes;
        for (std::size_t k = 0; k < c.sizes.size(); ++k)
        {
            EXPECT_TRUE(e->update(c.dt));
            sizes.push_back(static_cast<int>(e->getParticles().size()));
        }
        EXPECT_EQ(c.sizes, sizes) << c.keys;
        EXPECT_NEAR(c.countdownAfter, e->getSpawnCountdown(), 1e-5f) << c.keys;
    }
}

TEST_F(ParticleEmitterTest, FinishesOnceItsTotalIsSpawnedAndEveryParticleDied)
{
    lang::Ptr<ParticleBoxEmitter> const e =
        emitter("minLifeTime = 0.25, maxLifeTime = 0.25, minSpawnCount = 3, maxSpawnCount = 3, "
                "minTotalParticlesToSpawn = 3, maxTotalParticlesToSpawn = 3");
    // A particle does not age in the update that spawns it. The life of 0.25 is still whole after
    // this call, then 0.15 and 0.05, and it runs out on the fourth update, the one that returns
    // false.
    EXPECT_TRUE(e->update(0.1f));
    EXPECT_EQ(3u, e->getParticles().size());
    EXPECT_EQ(3, e->getSpawnedSoFar());
    EXPECT_TRUE(e->update(0.1f));
    EXPECT_TRUE(e->update(0.1f));
    EXPECT_EQ(3u, e->getParticles().size());
    EXPECT_FALSE(e->update(0.1f));
    EXPECT_TRUE(e->getParticles().empty());
    EXPECT_FALSE(e->update(0.1f));

    // No limit: never finished, even with nothing alive.
    lang::Ptr<ParticleBoxEmitter> const endless = emitter("minSpawnCount = 0, maxSpawnCount = 0");
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE(endless->update(1.f));
    // A total of 0 is finished at once.
    EXPECT_FALSE(emitter(STEADY + "minTotalParticlesToSpawn = 0, maxTotalParticlesToSpawn = 0")->update(0.1f));
}

TEST_F(ParticleEmitterTest, ParticlesThatDieOnTheirFirstUpdateAndInfiniteOnesCancelled)
{
    lang::Ptr<ParticleBoxEmitter> const instant = emitter(
        "minLifeTime = 0, maxLifeTime = 0, minSpawnCount = 2, maxSpawnCount = 2, minTotalParticlesToSpawn = 2, "
        "maxTotalParticlesToSpawn = 2");
    // Even with a life of 0 the two particles are present after the update that made them, and go
    // on the next one.
    EXPECT_TRUE(instant->update(0.1f));
    EXPECT_EQ(2u, instant->getParticles().size());
    EXPECT_FALSE(instant->update(0.1f));
    EXPECT_TRUE(instant->getParticles().empty());

    lang::Ptr<ParticleBoxEmitter> const infinite =
        emitter("minLifeTime = -1, maxLifeTime = -1, minSpawnCount = 3, maxSpawnCount = 3");
    // A life of -1 does not run out: after four steps of 10 seconds all 4 * 3 = 12 particles are
    // still there.
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(infinite->update(10.f));
    EXPECT_EQ(12u, infinite->getParticles().size());
    infinite->cancelEmissions();
    EXPECT_TRUE(infinite->isEmissionCancelled());
    // Without a limit the total was -1, which would mean spawning for ever, so cancelling has to
    // turn it into 0.
    EXPECT_EQ(0, infinite->getTotalToSpawn());
    // Cancelling also ends the infinite particles, but not at once: they outlast the first update
    // after it and go on the second. A caller has to keep updating until it gets false.
    EXPECT_TRUE(infinite->update(0.1f));
    EXPECT_EQ(12u, infinite->getParticles().size());
    EXPECT_FALSE(infinite->update(0.1f));
    EXPECT_TRUE(infinite->getParticles().empty());
}

TEST_F(ParticleEmitterTest, CancellingStopsSpawningAtWhatWasSpawned)
{
    lang::Ptr<ParticleBoxEmitter> const e =
        emitter(STEADY + "minSpawnCount = 2, maxSpawnCount = 2, minTotalParticlesToSpawn = 9, "
                         "maxTotalParticlesToSpawn = 9");
    e->update(0.1f);
    e->cancelEmissions();
    EXPECT_EQ(9, e->getTotalToSpawn());
    // Only two particles were made, yet the count jumps to the total of 9. After a cancel
    // getSpawnedSoFar therefore says that the total is used up, not how many particles there were.
    EXPECT_EQ(9, e->getSpawnedSoFar());
    e->update(0.1f);
    EXPECT_EQ(2u, e->getParticles().size());
}

struct SpawnCase
{
    // The text "box" selects the box emitter; anything else selects the sphere emitter.
    std::string type;
    std::string keys;
    float3 position;
};

TEST_F(ParticleEmitterTest, NewParticlesTakeTheTablesValues)
{
    std::string const common =
        "minOrigin = {1, 2, 3}, maxOrigin = {1, 2, 3}, minVelocity = {4, 5, 6}, maxVelocity = {4, 5, 6}, "
        "minAcceleration = {7, 8, 9}, maxAcceleration = {7, 8, 9}, minRotationVelocity = 0.5, "
        "maxRotationVelocity = 0.5, minLifeTime = 8, maxLifeTime = 8, minScaleBegin = 2, maxScaleBegin = 2, "
        "minScaleEnd = 6, maxScaleEnd = 6, minSpawnCount = 1, maxSpawnCount = 1, ";
    // The position is the origin plus the axis times the box dimensions, component by component.
    // For the first case the axis (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), which gives
    // (6, 0, 24), and with the origin (1, 2, 3) the result is (7, 2, 27). For the sphere, equal
    // minimum and maximum dimensions add exactly those dimensions.
    SpawnCase const cases[] = {
        {"box", "spawnBoxAxis = {3, 0, 4}, minSpawnBoxDimensions = {10, 20, 30}, maxSpawnBoxDimensions = {10, 20, 30}",
         float3(7, 2, 27)},
        // The default axis (1, 1, 1) adds the whole box.
        {"box", "minSpawnBoxDimensions = {10, 20, 30}, maxSpawnBoxDimensions = {10, 20, 30}", float3(11, 22, 33)},
        {"sphere", "spawnSphereMinAxesDimensions = {10, 20, 30}, spawnSphereMaxAxesDimensions = {10, 20, 30}",
         float3(11, 22, 33)},
        {"sphere", "", float3(1, 2, 3)},
    };
    for (SpawnCase const& c : cases)
    {
        lang::Ptr<ParticleEmitter> e;
        if (c.type == "box")
            e = emitter(common + c.keys);
        else
            e = emitter<ParticleSphereEmitter>(common + c.keys);
        e->update(0.1f);
        ASSERT_EQ(1u, e->getParticles().size()) << c.keys;
        Particle const& p = *e->getParticles().front();
        // The new particle has not been moved yet: a step of 0.1 at velocity 4 would have put the
        // first case at x = 7.4 instead of 7.
        expectNear(c.position, p.getPosition(), c.keys);
        EXPECT_EQ(float3(4, 5, 6), p.getVelocity());
        EXPECT_EQ(float3(7, 8, 9), p.getAcceleration());
        EXPECT_EQ(float3(2, 2, 2), p.getScale());
        // (6 - 2) / 8 per second in x and y.
        EXPECT_EQ(float3(0.5f, 0.5f, 0), p.getScaleRate());
        EXPECT_EQ(0.f, p.getRotation());
        EXPECT_EQ(0.5f, p.getRotationRate());
        EXPECT_EQ(8.f, p.getLife());
        EXPECT_EQ(math::float4(1, 1, 1, 1), p.getColour());
    }

    // The same values set directly.
    lang::Ptr<ParticleSphereEmitter> const direct = new ParticleSphereEmitter(res);
    // The arguments are minimum and maximum pairs told apart only by position, so two swapped
    // floats would still compile. No sphere dimensions are given, which leaves the particle at the
    // origin itself.
    direct->basicSetup(float3(1, 2, 3), float3(1, 2, 3), float3(4, 5, 6), float3(4, 5, 6), float3(7, 8, 9),
                       float3(7, 8, 9), 0.f, 0.f, 0.5f, 0.5f, 0.f, 0.f, 2.f, 2.f, 6.f, 6.f, 8.f, 8.f, 1, 1, -1);
    direct->update(0.1f);
    ASSERT_EQ(1u, direct->getParticles().size());
    Particle const& p = *direct->getParticles().front();
    EXPECT_EQ(float3(1, 2, 3), p.getPosition());
    EXPECT_EQ(float3(4, 5, 6), p.getVelocity());
    EXPECT_EQ(float3(7, 8, 9), p.getAcceleration());
    EXPECT_EQ(float3(0.5f, 0.5f, 0), p.getScaleRate());
    EXPECT_EQ(0.5f, p.getRotationRate());
    EXPECT_EQ(8.f, p.getLife());
}

TEST_F(ParticleEmitterTest, ALifeOfZeroOrBelowGivesNoScalingRate)
{
    struct
    {
        char const* life;
        // The rate is (3 - 1) / life, so a life of 2 gives 1. Dividing by a life of 0 would give
        // infinity, and by -1 a particle that shrinks for ever, so those cases expect 0.
        float rate;
    } const cases[] = {{"0", 0.f}, {"-1", 0.f}, {"-0.5", 0.f}, {"2", 1.f}};
    for (auto const& c : cases)
    {
        lang::Ptr<ParticleBoxEmitter> const e =
            emitter(std::string("minScaleBegin = 1, maxScaleBegin = 1, minScaleEnd = 3, maxScaleEnd = 3, ") +
                    "minSpawnCount = 1, maxSpawnCount = 1, minLifeTime = " + c.life + ", maxLifeTime = " + c.life);
        e->update(0.1f);
        ASSERT_EQ(1u, e->getParticles().size()) << c.life;
        EXPECT_EQ(float3(c.rate, c.rate, 0), e->getParticles().front()->getScaleRate()) << c.life;
    }
}

TEST_F(ParticleEmitterTest, SeededRunsRepeat)
{
    std::string const keys =
        "minOrigin = {-10, -10, 0}, maxOrigin = {10, 10, 5}, minVelocity = {-1, -2, 0}, maxVelocity = {1, 2, 3}, "
        "minLifeTime = 0.2, maxLifeTime = 2, minSpawnCount = 1, maxSpawnCount = 6, minSpawnTimer = 0, "
        "maxSpawnTimer = 0.3, minScaleBegin = 0.5, maxScaleBegin = 1, minRotationVelocity = -1, "
        "maxRotationVelocity = 1, spawnBoxAxis = {1, 2, 2}, minSpawnBoxDimensions = {0, 0, 0}, "
        "maxSpawnBoxDimensions = {3, 3, 3}, minTotalParticlesToSpawn = 20, maxTotalParticlesToSpawn = 40";
    auto runWithSeed = [&](unsigned int seed) {
        // The seed has to be set before the emitter is made, because the setup already settles the
        // total to spawn. Seeding afterwards would leave that total to whatever ran before.
        math::RandomUtil::setSeed(seed);
        lang::Ptr<ParticleBoxEmitter> const e = emitter(keys);
        std::vector<float> values;
        for (int k = 0; k < 30; ++k)
        {
            e->update(0.1f);
            // Values are gathered after every update, so a run that differs only for a while, or
            // only in the number of live particles, is noticed too.
            for (lang::Ptr<Particle> const& p : e->getParticles())
            {
                values.push_back(p->getPosition().x);
                values.push_back(p->getPosition().y);
                values.push_back(p->getLife());
                values.push_back(p->getRotation());
            }
        }
        values.push_back(static_cast<float>(e->getTotalToSpawn()));
        return values;
    };
    std::vector<float> const first = runWithSeed(7);
    EXPECT_FALSE(first.empty());
    // Exact float comparison is intended: the same seed must give the same sequence of operations,
    // not merely a similar picture.
    EXPECT_EQ(first, runWithSeed(7));
    EXPECT_NE(first, runWithSeed(8));
}

TEST_F(ParticleEmitterTest, TwoDimensionalVelocityFromMagnitudeAndAngle)
{
    // Magnitude and angle in radians become (m * cos a, m * sin a, 0), so the z of the vector is
    // lost as well: 2 at pi / 2 gives (0, 2, 0), and 3 at pi gives (-3, 0, 0). A side with no keys
    // stays at zero.
    struct
    {
        std::string keys;
        float3 minimum;
        float3 maximum;
    } const cases[] = {
        {"minVelocity = {1, 2, 3}, maxVelocity = {4, 5, 6}", float3(1, 2, 3), float3(4, 5, 6)},
        // Read after the vectors, so they win.
        {"minVelocity = {1, 2, 3}, min2DVelocityMagnitude = 2, min2DVelocityAngle = math.pi / 2", float3(0, 2, 0),
         float3()},
        {"maxVelocity = {1, 2, 3}, max2DVelocityMagnitude = 3, max2DVelocityAngle = math.pi", float3(),
         float3(-3, 0, 0)},
        // Both keys are needed.
        {"minVelocity = {1, 2, 3}, min2DVelocityMagnitude = 2", float3(1, 2, 3), float3()},
        {"max2DVelocityAngle = 1", float3(), float3()},
    };
    for (auto const& c : cases)
    {
        lang::Ptr<ParticleBoxEmitter> const e = emitter(c.keys);
        expectNear(c.minimum, e->getMinVelocity(), c.keys);
        expectNear(c.maximum, e->getMaxVelocity(), c.keys);
    }
}

TEST_F(ParticleEmitterTest, TotalFromTheTwoKeysCutToAnInteger)
{
    // With either key missing the total is -1, which means no limit. Fractions are cut rather than
    // rounded, so 2.9 gives 2. Values outside the int range stop at its ends, since converting
    // such a number directly is undefined in C++.
    struct
    {
        std::string keys;
        int total;
    } const cases[] = {
        {"", -1},
        {"minTotalParticlesToSpawn = 7, maxTotalParticlesToSpawn = 7", 7},
        {"minTotalParticlesToSpawn = 2.9, maxTotalParticlesToSpawn = 2.9", 2},
        {"minTotalParticlesToSpawn = 7", -1},
        {"maxTotalParticlesToSpawn = 7", -1},
        {"minTotalParticlesToSpawn = 1e12, maxTotalParticlesToSpawn = 1e12", INT_MAX},
        {"minTotalParticlesToSpawn = -1e12, maxTotalParticlesToSpawn = -1e12", INT_MIN},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.total, emitter(c.keys)->getTotalToSpawn()) << c.keys;
}

TEST_F(ParticleEmitterTest, HugeSetsAreCutToWhatTheEmitterHolds)
{
    int const most = ParticleEmitter::MAX_PARTICLES;
    lang::Ptr<ParticleBoxEmitter> const e =
        emitter(STEADY + "minSpawnCount = 1e9, maxSpawnCount = 1e9, minTotalParticlesToSpawn = 1e9, "
                         "maxTotalParticlesToSpawn = 1e9");
    e->update(0.1f);
    EXPECT_EQ(static_cast<std::size_t>(most), e->getParticles().size());
    EXPECT_EQ(most, e->getSpawnedSoFar());
    // The emitter is full and nothing has died, so this set adds nothing. The spawned count stays
    // as well: it grows by the particles really made, not by those asked for.
    e->update(0.1f);
    EXPECT_EQ(static_cast<std::size_t>(most), e->getParticles().size());
    EXPECT_EQ(most, e->getSpawnedSoFar());

    // Once some die there is room again, and the rest of the total still comes.
    lang::Ptr<ParticleBoxEmitter> const refill =
        emitter("minLifeTime = 0.15, maxLifeTime = 0.15, minSpawnTimer = 0, maxSpawnTimer = 0, "
                "minSpawnCount = 1e9, maxSpawnCount = 1e9, minTotalParticlesToSpawn = 20000, "
                "maxTotalParticlesToSpawn = 20000");
    // The first update fills the emitter, the second finds no room while the lives fall to 0.05,
    // and the third removes the dead before it spawns the remainder. The figures work only if
    // MAX_PARTICLES lies between 10000 and 20000, as the remainder has to fit in one set.
    refill->update(0.1f);
    refill->update(0.1f);
    EXPECT_EQ(most, refill->getSpawnedSoFar());
    refill->update(0.1f);
    EXPECT_EQ(static_cast<std::size_t>(20000 - most), refill->getParticles().size());
    EXPECT_EQ(20000, refill->getSpawnedSoFar());

    // A negative set spawns nothing and counts nothing.
    lang::Ptr<ParticleBoxEmitter> const negative =
        emitter(STEADY + "minSpawnCount = -5, maxSpawnCount = -5, minTotalParticlesToSpawn = 10, "
                         "maxTotalParticlesToSpawn = 10");
    negative->update(0.1f);
    EXPECT_TRUE(negative->getParticles().empty());
    // If -5 were added to the count, the emitter would later make more particles than its total of
    // 10.
    EXPECT_EQ(0, negative->getSpawnedSoFar());
}

TEST_F(ParticleEmitterTest, MaterialsFromTheTable)
{
    lang::Ptr<ParticleBoxEmitter> const e = emitter(
        "materials = {"
        "  {totalTime = 1, primitives = {{sprite = 'spark0'}, {sprite = 'spark1'}}},"
        "  {primitives = {{sprite = 'smoke'}, {sprite = 'nothing'}}},"
        "  {totalTime = 0.5}"
        "}");
    // Frames and loop times are parallel lists with one entry for each material, so a material
    // without primitives keeps its place as an empty list. A missing totalTime is stored as -1.
    std::vector<Particle::Frames> const& frames = e->getMaterialFrames();
    ASSERT_EQ(3u, frames.size());
    EXPECT_EQ(std::vector<float>({1.f, -1.f, 0.5f}), e->getMaterialLoopTimes());
    ASSERT_EQ(2u, frames[0].size());
    EXPECT_EQ(res->getSprite("spark0"), frames[0][0]->getSprite());
    EXPECT_EQ(res->getSprite("spark1"), frames[0][1]->getSprite());
    ASSERT_EQ(2u, frames[1].size());
    EXPECT_EQ(res->getSprite("smoke"), frames[1][0]->getSprite());
    // An unknown name gives a render object without a sprite, which is never drawn.
    EXPECT_EQ(nullptr, frames[1][1]->getSprite());
    EXPECT_TRUE(frames[2].empty());

    EXPECT_TRUE(emitter("")->getMaterialFrames().empty());
}

TEST_F(ParticleEmitterTest, MaterialsAreChosenByTheRandomValue)
{
    lang::Ptr<Particle> const p = new Particle(float3(), float3(), float3(), float3(), float3(), float3(),
                                               math::float4(), math::float4(), math::float4(), 0.f, 0.f, 0.f, 1.f);
    // No materials: no frames, and no random value taken.
    math::RandomUtil::setSeed(3);
    // Remembers the first value that follows seed 3. After seeding again and calling the emitter,
    // drawing the same value proves that the call took none from the sequence. This matters
    // because an extra draw would shift all later values of a seeded run.
    double const next = math::RandomUtil::random();
    math::RandomUtil::setSeed(3);
    emitter("")->applyRandomRenderObject(p);
    EXPECT_TRUE(p->getFrames().empty());
    EXPECT_EQ(next, math::RandomUtil::random());

    // One material: always it, without a random value.
    lang::Ptr<ParticleBoxEmitter> const one =
        emitter("materials = {{totalTime = 2, primitives = {{sprite = 'spark0'}}}}");
    // Seeded anew because the check above has used up the first value.
    math::RandomUtil::setSeed(3);
    one->applyRandomRenderObject(p);
    EXPECT_EQ(next, math::RandomUtil::random());
    EXPECT_EQ(one->getMaterialFrames()[0], p->getFrames());
    EXPECT_EQ(2.f, p->getFrameLoopTime());

    // Three: the first and last half as often as the middle one.
    lang::Ptr<ParticleBoxEmitter> const three = emitter(
        "materials = {{totalTime = 1, primitives = {{sprite = 'spark0'}}}, {totalTime = 2, primitives = {{sprite = "
        "'spark1'}}}, {totalTime = 3, primitives = {{sprite = 'spark2'}}}}");
    int counts[3] = {0, 0, 0};
    int const draws = 20000;
    for (int k = 0; k < draws; ++k)
    {
        three->applyRandomRenderObject(p);
        ASSERT_EQ(1u, p->getFrames().size());
        for (int m = 0; m < 3; ++m)
        {
            // Each material has its own render object, so comparing the pointers tells which one
            // was chosen. The total times 1, 2 and 3 then match the index plus one.
            if (p->getFrames()[0] == three->getMaterialFrames()[static_cast<std::size_t>(m)][0])
            {
                ++counts[m];
                EXPECT_EQ(static_cast<float>(m + 1), p->getFrameLoopTime());
            }
        }
    }
    // Fails if a draw matched no material or more than one.
    EXPECT_EQ(draws, counts[0] + counts[1] + counts[2]);
    // With 20000 draws the standard deviation of a share is below 0.004, so a margin of 0.02
    // leaves chance little room to fail the test.
    EXPECT_NEAR(0.25, counts[0] / double(draws), 0.02);
    EXPECT_NEAR(0.5, counts[1] / double(draws), 0.02);
    EXPECT_NEAR(0.25, counts[2] / double(draws), 0.02);
}

TEST_F(ParticleEmitterTest, SpawnedParticlesCarryARandomMaterial)
{
    lang::Ptr<ParticleBoxEmitter> const e = emitter(
        STEADY + "minSpawnCount = 50, maxSpawnCount = 50, materials = {{totalTime = 1, primitives = {{sprite = "
                 "'spark0'}, {sprite = 'spark1'}}}, {primitives = {{sprite = 'smoke'}}}}");
    e->update(0.1f);
    ASSERT_EQ(50u, e->getParticles().size());
    int animated = 0;
    for (lang::Ptr<Particle> const& p : e->getParticles())
    {
        bool const first = p->getFrames() == e->getMaterialFrames()[0];
        EXPECT_TRUE(first || p->getFrames() == e->getMaterialFrames()[1]);
        EXPECT_EQ(first ? 1.f : -1.f, p->getFrameLoopTime());
        animated += first ? 1 : 0;
    }
    // Both materials have to turn up among the 50, which shows that the choice is made for each
    // particle and not once for a set. The seed from the fixture makes the outcome repeatable.
    EXPECT_GT(animated, 0);
    EXPECT_LT(animated, 50);
}

TEST_F(ParticleEmitterTest, DeadParticlesLeaveTheOthersInOrderAndAreReusedOnlyWhenNoOneHoldsThem)
{
    lang::Ptr<ParticleBoxEmitter> const e = emitter(
        "minLifeTime = 0.1, maxLifeTime = 1, minSpawnCount = 10, maxSpawnCount = 10, minTotalParticlesToSpawn = 10, "
        "maxTotalParticlesToSpawn = 10");
    e->update(0.1f);
    ASSERT_EQ(10u, e->getParticles().size());
    // Plain pointers, so that the test adds no references of its own. The particles listed here
    // are the ones that outlive the coming step of 0.5.
    std::vector<Particle*> expected;
    for (lang::Ptr<Particle> const& p : e->getParticles())
    {
        if (p->getLife() > 0.5f)
            expected.push_back(p);
    }
    // Guards the test itself: unless some particles live on and some die, the comparison below
    // would show nothing about order.
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), 10u);
    e->update(0.5f);
    std::vector<Particle*> left;
    for (lang::Ptr<Particle> const& p : e->getParticles())
        left.push_back(p);
    EXPECT_EQ(expected, left);

    lang::Ptr<ParticleBoxEmitter> const steady =
        emitter("minLifeTime = 0.15, maxLifeTime = 0.15, minSpawnCount = 1, maxSpawnCount = 1, minOrigin = {1, 1, 1}, "
                "maxOrigin = {1, 1, 1}");
    steady->update(0.1f);
    // This Ptr is a second reference to the first particle, and it is what must keep the emitter
    // from reusing the object.
    lang::Ptr<Particle> const held = steady->getParticles().front();
    // The second update spawns another particle while the held one drops to 0.05. The third ends
    // the held one and spawns again, which leaves the second and third particles alive.
    steady->update(0.1f);
    steady->update(0.1f);
    // The held one died; the new ones are others, and the held one is as it died.
    EXPECT_EQ(0.f, held->getLife());
    for (lang::Ptr<Particle> const& p : steady->getParticles())
        EXPECT_NE(held.ptr(), p.ptr());
    // It has to be a plain pointer: a Ptr would count as a holder and prevent the reuse that is
    // checked next.
    Particle* const second = steady->getParticles().front();
    steady->update(0.1f);
    // The second died with only the emitter holding it, and came back as the newest.
    EXPECT_EQ(second, steady->getParticles().back().ptr());
    EXPECT_EQ(0.15f, second->getLife());
    EXPECT_EQ(0.f, held->getLife());
}

TEST_F(ParticleEmitterTest, SpawnAxisIsMadeLengthOne)
{
    // The axis is divided by its length, so (3, 0, 4) over 5 gives (0.6, 0, 0.8). The default (1,
    // 1, 1) is not scaled, although its length is not one.
    struct
    {
        std::string keys;
        float3 axis;
    } const cases[] = {
        {"spawnBoxAxis = {3, 0, 4}", float3(0.6f, 0, 0.8f)},
        {"spawnBoxAxis = {0, 0, 2}", float3(0, 0, 1)},
        {"", float3(1, 1, 1)},
        // A zero axis stays zero rather than NaN.
        {"spawnBoxAxis = {0, 0, 0}", float3()},
    };
    for (auto const& c : cases)
        expectNear(c.axis, emitter(c.keys)->getSpawnAxis(), c.keys);
}

TEST_F(ParticleEmitterTest, ValuesTheTableAccessorsRefuse)
{
    // Each value has the wrong type at a different depth: in a plain key, the list of materials,
    // one material, its primitives, a single primitive and the axis.
    char const* const cases[] = {
        "minVelocity = 5",
        "materials = 5",
        "materials = {5}",
        "materials = {{primitives = 'spark0'}}",
        "materials = {{primitives = {'spark0'}}}",
        "spawnBoxAxis = true",
    };
    for (char const* keys : cases)
        EXPECT_THROW(emitter(keys), lua::LuaException) << keys;
    // The exception comes after minOrigin has been read, so the setup is abandoned halfway. The
    // Lua stack must still return to its old height, or repeated failures would make it grow.
    int const top = lua.top();
    EXPECT_THROW(emitter("minOrigin = {1, 2, 3}, maxOrigin = 'far'"), lua::LuaException);
    EXPECT_EQ(top, lua.top());
}
} // namespace
