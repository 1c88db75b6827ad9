/*
 * Builds particle systems from Lua descriptions and checks which emitters they create and how they
 * pass updates and cancelling on to them. A system drops each emitter that has finished, and its
 * own update returns false when the last one goes. The tests use the fixture's Lua state and
 * resources and read the results through the list of emitters.
 */
#include "ParticleFixture.h"
#include <Particles/ParticleBoxEmitter.h>
#include <Particles/ParticleSphereEmitter.h>
#include <Particles/ParticleSystem.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
class ParticleSystemTest : public particles_test::ParticleFixture
{
protected:
    // Takes a whole Lua table expression, braces included. An exception from the setup reaches the
    // caller.
    lang::Ptr<ParticleSystem> system(std::string const& particles)
    {
        lang::Ptr<ParticleSystem> const s = new ParticleSystem(res);
        lua::LuaTable t = table(particles);
        s->setupFromLua(&lua, &t);
        return s;
    }

    // Counts the box emitters when boxes is true and the others when it is false. Each emitter
    // must be exactly one of the two kinds, so the others are the spheres.
    int count(ParticleSystem const& s, bool boxes) const
    {
        int n = 0;
        for (lang::Ptr<ParticleEmitter> const& e : s.getEmitters())
        {
            bool const box = dynamic_cast<ParticleBoxEmitter*>(e.ptr()) != nullptr;
            bool const sphere = dynamic_cast<ParticleSphereEmitter*>(e.ptr()) != nullptr;
            EXPECT_NE(box, sphere);
            n += box == boxes ? 1 : 0;
        }
        return n;
    }
};

TEST_F(ParticleSystemTest, MakesAnEmitterForEachBoxOrSphereTable)
{
    int const top = lua.top();
    lang::Ptr<ParticleSystem> const s = system(
        "{emitters = {"
        "  {emitterType = 'box', minSpawnCount = 3, maxSpawnCount = 3},"
        "  {emitterType = 'sphere'},"
        "  {emitterType = 'cone'},"
        "  {minSpawnCount = 1},"
        "  named = {emitterType = 'box'},"
        "  5, 'box'"
        "}}");
    EXPECT_EQ(top, lua.top());
    // The two boxes and the sphere count, including the box under the key "named". The unknown
    // type, the table without a type, the number and the bare string are skipped without an error.
    ASSERT_EQ(3u, s->getEmitters().size());
    EXPECT_EQ(2, count(*s, true));
    EXPECT_EQ(1, count(*s, false));
    // Each emitter read its own table and was given the system's resources' sprites.
    bool found = false;
    // Searches instead of using an index, because Lua gives no fixed order when it walks a table
    // with named keys.
    for (lang::Ptr<ParticleEmitter> const& e : s->getEmitters())
        found = found || e->getMaxSpawnCount() == 3;
    EXPECT_TRUE(found);
}

TEST_F(ParticleSystemTest, UnknownTypesAloneGiveASystemThatNeverFinishes)
{
    struct
    {
        char const* particles;
    } const cases[] = {{"{emitters = {{emitterType = 'fountain'}}}"}, {"{emitters = {}}"}};
    for (auto const& c : cases)
    {
        lang::Ptr<ParticleSystem> const s = system(c.particles);
        EXPECT_TRUE(s->getEmitters().empty()) << c.particles;
        // An emitter list that was empty from the start is not taken as finished, so such a system
        // has to be ended by its owner.
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(s->update(1.f)) << c.particles;
    }
}

TEST_F(ParticleSystemTest, FinishesWhenItsLastEmitterHas)
{
    lang::Ptr<ParticleSystem> const s = system(
        "{emitters = {"
        "  {emitterType = 'box', minLifeTime = 0.1, maxLifeTime = 0.1, minSpawnCount = 1, maxSpawnCount = 1,"
        "   minTotalParticlesToSpawn = 1, maxTotalParticlesToSpawn = 1},"
        "  {emitterType = 'sphere', minLifeTime = 0.3, maxLifeTime = 0.3, minSpawnCount = 1, maxSpawnCount = 1,"
        "   minTotalParticlesToSpawn = 1, maxTotalParticlesToSpawn = 1}"
        "}}");
    ASSERT_EQ(2u, s->getEmitters().size());
    std::vector<std::size_t> emitters;
    std::vector<bool> running;
    // The first step of 0.2 spawns both particles. The second ends the box's life of 0.1 and
    // leaves the sphere's particle 0.1 of its 0.3, and the third ends that too. False comes only
    // on this third update, so a caller that ignores it gets no second notice.
    for (int k = 0; k < 5; ++k)
    {
        running.push_back(s->update(0.2f));
        emitters.push_back(s->getEmitters().size());
    }
    EXPECT_EQ(std::vector<std::size_t>({2, 1, 0, 0, 0}), emitters);
    // A system emptied earlier is not reported finished again.
    EXPECT_EQ(std::vector<bool>({true, true, false, true, true}), running);
}

TEST_F(ParticleSystemTest, CancelsEveryEmitter)
{
    lang::Ptr<ParticleSystem> const s = system(
        "{emitters = {{emitterType = 'box', minLifeTime = -1, maxLifeTime = -1, minSpawnCount = 1, maxSpawnCount = "
        "1}, {emitterType = 'sphere', minLifeTime = -1, maxLifeTime = -1, minSpawnCount = 2, maxSpawnCount = 2}}}");
    s->update(0.1f);
    s->cancelEmissions();
    for (lang::Ptr<ParticleEmitter> const& e : s->getEmitters())
        EXPECT_TRUE(e->isEmissionCancelled());
    // As with a single emitter, the infinite particles remain for one more update after cancelling
    // and go on the next, which empties the system.
    EXPECT_TRUE(s->update(0.1f));
    EXPECT_FALSE(s->update(0.1f));
    EXPECT_TRUE(s->getEmitters().empty());
}

TEST_F(ParticleSystemTest, DescriptionsTheTableAccessorsRefuse)
{
    char const* const cases[] = {"{}", "{emitters = 5}", "{emitters = {{emitterType = 'box', minOrigin = 1}}}"};
    for (char const* particles : cases)
    {
        // The height is taken anew for each case. The last description fails inside an emitter's
        // own table, so the stack has to be restored from there as well.
        int const top = lua.top();
        EXPECT_THROW(system(particles), lua::LuaException) << particles;
        EXPECT_EQ(top, lua.top()) << particles;
    }
}
} // namespace
