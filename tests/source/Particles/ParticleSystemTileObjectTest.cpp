/*
 * Tests a tile object that runs particle systems and calls a Lua function once they have finished.
 * create() has make() put the description, the function and its argument on the Lua stack for the
 * constructor, then registers the object with the tile manager, so a test can step it through the
 * manager or directly. The Lua function counts its calls in globals and then calls back into C++
 * through Control, which lets a test take the object or the world away in mid-update. Drawing is
 * checked on the queued primitives and on the log of a recording renderer.
 */
#include "ParticleFixture.h"
#include <Particles/ParticleSystemTileObject.h>
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <game/Entity.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using tileworld_test::RecordingRenderer;
using tileworld_test::RendererEvent;
using tileworld_test::translation;

namespace
{
/** What a script's finish function can reach: control.act() runs the test's action. */
class Control : public lua::LuaObject
{
public:
    explicit Control(lua::LuaState* luastate) : lua::LuaObject(luastate) { registerMethod("act", &Control::act); }
    void act()
    {
        // Tests that set no action still run the script's finish function, and calling an empty
        // std::function would throw.
        if (action)
            action();
    }
    std::function<void()> action;
};

/** One particle that lives 0.1 s. */
std::string const SHORT = "{emitters = {{emitterType = 'box', minLifeTime = 0.1, maxLifeTime = 0.1, "
                          "minSpawnCount = 1, maxSpawnCount = 1, minTotalParticlesToSpawn = 1, "
                          "maxTotalParticlesToSpawn = 1}}}";

class ParticleSystemTileObjectTest : public particles_test::ParticleFixture
{
protected:
    Control control{&lua};
    std::vector<RendererEvent> log;
    RecordingRenderer renderer{&log};

    ParticleSystemTileObjectTest()
    {
        lua.globals().setTable("control", control);
        // The counters go up before control.act(), so the call is on record even if the action
        // releases the world. a.seen starts as nil, hence the 'or 0'.
        run("calls = 0\n"
            "arg = {}\n"
            "function finish(a) calls = calls + 1; a.seen = (a.seen or 0) + 1; control.act() end\n");
    }

    /** The object made as a script's call makes it, registered and updating. */
    ParticleSystemTileObject* create(std::string const& particles, long* id = nullptr)
    {
        // The local Ptr ends with this function, so the returned raw pointer is good only while
        // the tile manager holds the object.
        lang::Ptr<ParticleSystemTileObject> const object = make("{particles = " + particles + "}", "finish", "arg");
        long const registered = tm->addTileObject(object);
        tm->addUpdatingObject(registered);
        if (id)
            *id = registered;
        return object;
    }

    /** Made with the globals of those names (or the Lua values) at stack positions 1 to 3. */
    lang::Ptr<ParticleSystemTileObject> make(std::string const& description, std::string const& function,
                                             std::string const& argument)
    {
        run("a1, a2, a3 = " + description + ", " + function + ", " + argument);
        // The constructor reads fixed stack positions, so anything left below would shift the
        // three values.
        EXPECT_EQ(0, lua.top());
        for (char const* name : {"a1", "a2", "a3"})
            lua.globals().pushMember(name);
        lang::Ptr<ParticleSystemTileObject> object;
        try
        {
            object = new ParticleSystemTileObject(tm, ctx, &lua);
        }
        catch (...)
        {
            // The arguments are popped on failure too; a test that expects the exception then
            // finds the stack empty.
            lua.pop(3);
            throw;
        }
        // The constructor must leave its arguments in place and add nothing, as the caller pops
        // them.
        EXPECT_EQ(3, lua.top());
        lua.pop(3);
        return object;
    }

    float calls() { return lua.globals().getNumber("calls"); }

    /** What the object queues, queue by queue; the queue of each in queues. */
    std::vector<RenderQueuePrimitive> drawn(TileObject* object, float alpha = 1.f, std::vector<int>* queues = nullptr)
    {
        RenderPropagateData data(0xffff, alpha);
        object->getEntity()->call<TileManager*, RenderPropagateData*>(TileObject::METHOD_DRAW, tm.ptr(), &data);
        std::vector<RenderQueuePrimitive> out;
        for (int q = 0; q < TileObject::RENDER_QUEUE_COUNT; ++q)
        {
            // Copied before drawObject() below empties the queues, which keeps one call's
            // primitives out of the next.
            out.insert(out.end(), tm->getRenderQueue(q).begin(), tm->getRenderQueue(q).end());
            // Adds q once per primitive, so entry k of queues belongs to entry k of the result.
            if (queues)
                queues->insert(queues->end(), tm->getRenderQueue(q).size(), q);
        }
        tm->drawObject(0, 0, 0); // empties the queues
        return out;
    }
};

TEST_F(ParticleSystemTileObjectTest, FinishFunctionIsCalledOnceWithItsArgumentAndTheObjectStays)
{
    long id = 0;
    ParticleSystemTileObject* const object = create(SHORT, &id);
    EXPECT_EQ(nullptr, object->getRenderer());
    EXPECT_EQ(ctx.ptr(), object->getContext());
    ASSERT_EQ(1u, object->getParticleSystems().size());
    std::vector<float> seen;
    for (int k = 0; k < 6; ++k)
    {
        tm->update(0.2f);
        seen.push_back(calls());
    }
    // Spawned on the first update, dead on the second, which finished the system.
    EXPECT_EQ(std::vector<float>({0, 1, 1, 1, 1, 1}), seen);
    EXPECT_EQ(1.f, lua.globals().getTable("arg").getNumber("seen"));
    EXPECT_TRUE(object->getParticleSystems().empty());
    // A finished object leaves the updating set but stays registered under its id.
    EXPECT_EQ(0u, tm->getUpdatingObjects().count(id));
    EXPECT_EQ(object, tm->getTileObject(id));
    EXPECT_FALSE(object->update(tm, 0.2f));
    EXPECT_TRUE(drawn(object).empty());
    EXPECT_EQ(1.f, calls());
}

// The action runs inside the finish call, while update() of the object, and in half of the cases
// that of the manager, is still on the call stack. Both ways in are tried, since the manager has
// work of its own around the object's update.
TEST_F(ParticleSystemTileObjectTest, FinishFunctionMayRemoveItsObjectOrTheWholeWorld)
{
    enum Action
    {
        REMOVE_OBJECT,
        RELEASE_WORLD
    };
    struct
    {
        Action action;
        bool throughManager;
    } const cases[] = {{REMOVE_OBJECT, true}, {REMOVE_OBJECT, false}, {RELEASE_WORLD, true}, {RELEASE_WORLD, false}};
    for (auto const& c : cases)
    {
        tm = new TileManager(30, 30, 64.f, 0.f, 0.f, res, ctx, 1, math::float2(0.f, 0.f), 0.5f, -0.785f, 0.785f);
        run("calls = 0");
        long id = 0;
        ParticleSystemTileObject* const object = create(SHORT, &id);
        // tm becomes null during the call in the release cases, so the update goes through a plain
        // pointer.
        TileManager* const manager = tm;
        control.action = [&] {
            if (c.action == REMOVE_OBJECT)
                tm->removeTileObject(id);
            else
                tm = nullptr;
        };
        // The first update spawns, the second finishes and runs the action; the third is reached
        // only if nothing was removed.
        for (int k = 0; k < 3; ++k)
        {
            // object and manager may dangle from here on, so neither may be used again.
            if (c.action == RELEASE_WORLD && !tm)
                break;
            if (c.action == REMOVE_OBJECT && !tm->getTileObject(id))
                break;
            if (c.throughManager)
                manager->update(0.2f);
            else
                object->update(manager, 0.2f);
        }
        // The action refers to c and id of this pass, so it must not outlive them.
        control.action = nullptr;
        EXPECT_EQ(1.f, calls()) << c.action << " " << c.throughManager;
        if (c.action == REMOVE_OBJECT)
            EXPECT_EQ(nullptr, tm->getTileObject(id));
        else
            EXPECT_EQ(nullptr, tm.ptr());
    }
}

// An error counts as the one call: the exception reaches the caller of update(), and later updates
// return false without trying the function again.
TEST_F(ParticleSystemTileObjectTest, FailingFinishFunctionIsNotCalledAgain)
{
    run("function finish(a) calls = calls + 1; error('no more') end");
    ParticleSystemTileObject* const object = create(SHORT);
    object->update(tm, 0.2f);
    EXPECT_THROW(object->update(tm, 0.2f), lua::LuaException);
    EXPECT_EQ(0, lua.top());
    EXPECT_FALSE(object->update(tm, 0.2f));
    EXPECT_EQ(1.f, calls());
}

// A lifetime of -1 never runs out, so the system goes on until it is cancelled: two particles per
// update make ten after five. The update after the cancel still returns true without a call; the
// next one finishes and calls the function.
TEST_F(ParticleSystemTileObjectTest, CancelledEmissionsFinishOnceTheInfiniteParticlesDie)
{
    ParticleSystemTileObject* const object =
        create("{emitters = {{emitterType = 'sphere', minLifeTime = -1, maxLifeTime = -1, minSpawnCount = 2, "
               "maxSpawnCount = 2}}}");
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(object->update(tm, 1.f));
    EXPECT_EQ(10u, object->getParticleSystems()[0]->getEmitters()[0]->getParticles().size());
    object->cancelEmissions();
    EXPECT_TRUE(object->update(tm, 1.f));
    EXPECT_EQ(0.f, calls());
    EXPECT_FALSE(object->update(tm, 1.f));
    EXPECT_EQ(1.f, calls());
}

TEST_F(ParticleSystemTileObjectTest, QueuesOnePrimitivePerParticleWithAFrame)
{
    // Three particles that show the second of four frames after one second, and an emitter
    // whose particles have no frames.
    long id = 0;
    ParticleSystemTileObject* const object = create(
        "{emitters = {"
        "  {emitterType = 'box', minOrigin = {-50, -50, 0}, maxOrigin = {50, 50, 0}, minLifeTime = 100,"
        "   maxLifeTime = 100, minScaleBegin = 2, maxScaleBegin = 2, minScaleEnd = 2, maxScaleEnd = 2,"
        "   minRotationVelocity = 0.5, maxRotationVelocity = 1.5, minSpawnCount = 3, maxSpawnCount = 3,"
        "   minTotalParticlesToSpawn = 3, maxTotalParticlesToSpawn = 3, materials = {{totalTime = 4, primitives ="
        "   {{sprite = 'spark0'}, {sprite = 'spark1'}, {sprite = 'spark2'}, {sprite = 'spark3'}}}}},"
        "  {emitterType = 'sphere', minLifeTime = 100, maxLifeTime = 100, minSpawnCount = 2, maxSpawnCount = 2,"
        "   minTotalParticlesToSpawn = 2, maxTotalParticlesToSpawn = 2}"
        "}}",
        &id);
    object->setRenderQueue(3);
    object->setRenderer(&renderer);
    object->setAlpha(0.5f);
    tm->getEntity(id)->setTransform(translation(100, 50));
    tm->setCameraCenter(200, 100);
    // The first update spawns the particles and the second ages them by 1 s. With four frames over
    // 4 s that is a quarter of the loop, 1 / 4 * 4 = 1, so 'spark1' shows.
    object->update(tm, 1.f);
    object->update(tm, 1.f);

    std::vector<Particle*> framed;
    for (lang::Ptr<ParticleEmitter> const& emitter : object->getParticleSystems()[0]->getEmitters())
    {
        for (lang::Ptr<Particle> const& p : emitter->getParticles())
        {
            if (!p->getFrames().empty())
                framed.push_back(p);
        }
    }
    ASSERT_EQ(3u, framed.size());
    std::vector<int> queues;
    std::vector<RenderQueuePrimitive> const queued = drawn(object, 0.8f, &queues);
    ASSERT_EQ(3u, queued.size());
    EXPECT_EQ(std::vector<int>({3, 3, 3}), queues);
    game::Transform const base = tm->getCameraTransform().transform(object->getEntity()->getWorldTransform());
    for (std::size_t k = 0; k < 3; ++k)
    {
        Particle const& p = *framed[k];
        RenderQueuePrimitive const& q = queued[k];
        EXPECT_EQ(res->getSprite("spark1"), q.renderObject->getSprite());
        EXPECT_EQ(&renderer, q.renderer);
        // The object's own alpha times the one passed to drawn(): 0.5 * 0.8 = 0.4.
        EXPECT_FLOAT_EQ(0.4f, q.alpha);
        // The particle's own transform applies first: scale 2, its rotation, then its position.
        float const r = p.getRotation();
        float const px = p.getPosition().x;
        float const py = p.getPosition().y;
        // The origin and one step along each axis fix a flat affine transform completely. The
        // point (1, 0) becomes (2, 0) by the scale, (2 cos r, 2 sin r) by the rotation, and then
        // moves by the position.
        struct
        {
            math::float2 in;
            math::float2 local;
        } const points[] = {
            {math::float2(0, 0), math::float2(px, py)},
            {math::float2(1, 0), math::float2(px + 2 * std::cos(r), py + 2 * std::sin(r))},
            {math::float2(0, 1), math::float2(px - 2 * std::sin(r), py + 2 * std::cos(r))},
        };
        for (auto const& point : points)
        {
            math::float3 const expected = base.transformPoint(point.local);
            math::float3 const actual = q.transform.transformPoint(point.in);
            EXPECT_NEAR(expected.x, actual.x, 1e-3f) << k;
            EXPECT_NEAR(expected.y, actual.y, 1e-3f) << k;
        }
    }
}

TEST_F(ParticleSystemTileObjectTest, DrawnThroughTheTileManagerOnItsTile)
{
    long id = 0;
    ParticleSystemTileObject* const object =
        create("{emitters = {{emitterType = 'box', minLifeTime = 100, maxLifeTime = 100, minSpawnCount = 4, "
               "maxSpawnCount = 4, minTotalParticlesToSpawn = 4, maxTotalParticlesToSpawn = 4, "
               "materials = {{primitives = {{sprite = 'smoke'}}}, {primitives = {{sprite = 'nothing'}}}}}}}",
               &id);
    object->setRenderer(&renderer);
    float const T = tm->getTileSize();
    // 5.5 tiles is the middle of tile 5, so the camera, the entity and the tile that takes the
    // object agree.
    tm->setCameraCenter(5.5f * T, 5.5f * T);
    float x = 5.5f * T;
    float y = 5.5f * T;
    // The entity is placed in screen axes, so the world position is converted first; x and y
    // change in place.
    tm->transformFromWorldAxisToScreenAxis(x, y);
    tm->getEntity(id)->setTransform(translation(x, y));
    tm->getTile(5, 5)->insertObject(id, Tile::SLOT_ANCHOR | Tile::SLOT_FOOTPRINT, -1);
    tm->update(0.1f);
    tm->drawTileMap();
    int withSprite = 0;
    // The test does not assume how the two materials are shared out among the four particles; it
    // counts those with a known sprite.
    for (lang::Ptr<Particle> const& p : object->getParticleSystems()[0]->getEmitters()[0]->getParticles())
        withSprite += p->getCurrentFrame()->getSprite() ? 1 : 0;
    int rendered = 0;
    for (RendererEvent const& e : log)
    {
        if (e.kind == RendererEvent::RENDER)
        {
            ++rendered;
            EXPECT_EQ(res->getSprite("smoke"), e.renderObject->getSprite());
        }
    }
    // Without this, zero on both sides would pass the comparison below.
    EXPECT_GT(withSprite, 0);
    // Frames with an unknown sprite are queued but never reach the renderer.
    EXPECT_EQ(withSprite, rendered);
}

TEST_F(ParticleSystemTileObjectTest, ArgumentsOfTheWrongKind)
{
    // In turn: the description is no table, the function is nil, the argument is no table,
    // particles is missing, emitters is missing, and a velocity is a string.
    struct
    {
        char const* description;
        char const* function;
        char const* argument;
    } const cases[] = {
        {"5", "finish", "arg"},
        {"{particles = {emitters = {}}}", "nil", "arg"},
        {"{particles = {emitters = {}}}", "finish", "7"},
        {"{}", "finish", "arg"},
        {"{particles = {}}", "finish", "arg"},
        {"{particles = {emitters = {{emitterType = 'box', minVelocity = 'fast'}}}}", "finish", "arg"},
    };
    for (auto const& c : cases)
    {
        EXPECT_THROW(make(c.description, c.function, c.argument), lua::LuaException)
            << c.description << ", " << c.function << ", " << c.argument;
        // A failed construction must leave nothing on the stack for the next case.
        EXPECT_EQ(0, lua.top());
    }
    EXPECT_EQ(1u, make("{particles = {emitters = {{emitterType = 'box'}}}}", "finish", "arg")
                      ->getParticleSystems()[0]
                      ->getEmitters()
                      .size());
}
} // namespace
