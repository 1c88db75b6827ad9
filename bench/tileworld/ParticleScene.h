#ifndef BENCH_TILEWORLD_PARTICLESCENE_H
#define BENCH_TILEWORLD_PARTICLESCENE_H

#include <Particles/ParticleSystemTileObject.h>
#include <TileManager.h>
#include <game/Resources.h>
#include <game/SpriteSheet.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>
#include <math/RandomUtil.h>
#include <math/float3x4.h>
#include <cstdlib>
#include <string>

/**
 * One particle object in the middle of a 10 by 10 tile world, made from a script's description
 * as the tile world makes it: a box emitter of 100 particles per frame that live 50 frames of
 * 1/64 s, so that from the 50th frame on 5,000 are alive. They move, accelerate, rotate and grow,
 * and show one of two materials: four frames cycling in half a second, or one still picture.
 * The pictures are five 16 by 16 sprites of one sheet on the image.
 */
class ParticleScene
{
public:
    static constexpr float DT = 1.f / 64.f;
    static constexpr int LIVE = 5000;

    ParticleScene(gr::Context* context, gr::Image* image, PrimitiveRenderer* renderer)
        : m_resources(new game::Resources(context)), m_sheet(new game::SpriteSheet(image))
    {
        math::RandomUtil::setSeed(1);
        for (int k = 0; k < 5; ++k)
            m_sheet->createSprite("p" + std::to_string(k), 16 * k, 0, 16, 16, 8, 8);
        m_resources->addSpriteSheet("particles", m_sheet);
        float const PI = 3.14159265358979f;
        manager = new TileManager(10, 10, 64.f, 0.f, 0.f, m_resources, context, 1, math::float2(), 0.5f,
                                  -45 * PI / 180, 45 * PI / 180);
        run("a1 = {particles = {emitters = {{"
            "  emitterType = 'box',"
            "  minOrigin = {-40, -40, 0}, maxOrigin = {40, 40, 0},"
            "  minVelocity = {-30, -60, 0}, maxVelocity = {30, -20, 0},"
            "  minAcceleration = {0, 40, 0}, maxAcceleration = {0, 40, 0},"
            "  minRotationVelocity = -2, maxRotationVelocity = 2,"
            "  minScaleBegin = 0.5, maxScaleBegin = 1, minScaleEnd = 1.5, maxScaleEnd = 2,"
            "  minLifeTime = 0.78125, maxLifeTime = 0.78125,"
            "  minSpawnCount = 100, maxSpawnCount = 100, minSpawnTimer = 0, maxSpawnTimer = 0,"
            "  spawnBoxAxis = {1, 1, 0}, minSpawnBoxDimensions = {0, 0, 0}, maxSpawnBoxDimensions = {10, 10, 0},"
            "  materials = {"
            "    {totalTime = 0.5, primitives = {{sprite = 'p0'}, {sprite = 'p1'}, {sprite = 'p2'}, {sprite = 'p3'}}},"
            "    {primitives = {{sprite = 'p4'}}}"
            "  }"
            "}}}}\n"
            "function a2(argument) end\n"
            "a3 = {}\n");
        for (char const* name : {"a1", "a2", "a3"})
            m_lua.globals().pushMember(name);
        object = new ParticleSystemTileObject(manager, context, &m_lua);
        m_lua.pop(3);
        id = manager->addTileObject(object);
        manager->addUpdatingObject(id);
        object->setRenderer(renderer);
        float x = 5 * manager->getTileSize();
        float y = x;
        manager->setCameraCenter(x, y);
        manager->transformFromWorldAxisToScreenAxis(x, y);
        math::float3x4 m(1.f);
        m.m[0][3] = x;
        m.m[1][3] = y;
        manager->getEntity(id)->setTransform(game::Transform(m, game::Transform::FLAG_2D));
        manager->getTile(5, 5)->insertObject(id, Tile::SLOT_ANCHOR | Tile::SLOT_FOOTPRINT, -1);
        // Up to the steady state, with every list at its largest.
        for (int k = 0; k < 100; ++k)
            frame();
        if (live() != LIVE)
            std::abort();
    }

    ~ParticleScene()
    {
        // The object holds references into the Lua state.
        object = nullptr;
        manager = nullptr;
    }

    /** One frame of the tile world: its update, then its draw through the render queues. */
    void frame()
    {
        manager->update(DT);
        manager->drawTileMap();
    }

    std::size_t live() const
    {
        std::size_t n = 0;
        for (lang::Ptr<ParticleSystem> const& system : object->getParticleSystems())
        {
            for (lang::Ptr<ParticleEmitter> const& emitter : system->getEmitters())
                n += emitter->getParticles().size();
        }
        return n;
    }

    lang::Ptr<TileManager> manager;
    lang::Ptr<ParticleSystemTileObject> object;
    long id = 0;

private:
    lua::LuaState m_lua;
    lang::Ptr<game::Resources> m_resources;
    lang::Ptr<game::SpriteSheet> m_sheet;

    void run(std::string const& code)
    {
        io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
        m_lua.compile(in, "particles", nullptr);
    }
};

#endif
