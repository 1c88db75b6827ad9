/*
 * Puts particle systems into the tile world: the constructor builds one system from a Lua
 * description, update steps it and calls a Lua finish function when it ends, and draw queues each
 * particle's current frame under the entity's camera-space transform. cancelEmissions only stops
 * new particles, so a system runs on until its last particle dies and the finish call still comes
 * through update.
 */
#include <Particles/ParticleSystemTileObject.h>
#include <RenderPropagateData.h>
#include <TileManager.h>
#include <game/Entity.h>
#include <game/Transform.h>
#include <lua/LuaState.h>
#include <math/float3x4.h>
#include <cmath>

ParticleSystemTileObject::ParticleSystemTileObject(TileManager* manager, gr::Context* context,
                                                   lua::LuaState* luastate)
    : TileObject(manager, nullptr), m_context(context)
{
    // The arguments come from fixed Lua stack slots: the description at 1, the finish function at
    // 2 and the table passed to it at 3.
    lua::LuaTable const description = luastate->toTable(1);
    m_finish = luastate->toFunction(2);
    m_finishArgument = luastate->toTable(3);
    lua::LuaTable particles = description.getTable("particles");
    lang::Ptr<ParticleSystem> const system = new ParticleSystem(manager->getResources());
    system->setupFromLua(luastate, &particles);
    m_systems.push_back(system);
}

ParticleSystemTileObject::~ParticleSystemTileObject()
{
}

bool ParticleSystemTileObject::update(TileManager* manager, float dt)
{
    // The finish function may remove this object or release the whole world; the object goes
    // first, while the manager that may still own its entity is alive.
    lang::Ptr<TileManager> const world(manager);
    lang::Ptr<ParticleSystemTileObject> const self(this);
    for (std::size_t k = 0; k < m_systems.size();)
    {
        if (m_systems[k]->update(dt))
        {
            ++k;
            continue;
        }
        // Erased before the call, so Lua code that reaches back into this object does not meet the
        // finished system again.
        m_systems.erase(m_systems.begin() + static_cast<std::ptrdiff_t>(k));
        m_finish(m_finishArgument);
    }
    return !m_systems.empty();
}

void ParticleSystemTileObject::draw(TileManager* manager, RenderPropagateData* data)
{
    game::Entity* const entity = getEntity();
    if (!entity)
        return;
    game::Transform const base = manager->getCameraTransform().transform(entity->getWorldTransform());
    float const objectAlpha = getAlpha();
    RenderQueueFlag const queue = getRenderQueue();
    PrimitiveRenderer* const renderer = getRenderer();
    // Shared by all particles: entries not written in the loop keep their initial values.
    math::float3x4 local(1.f);
    for (lang::Ptr<ParticleSystem> const& system : m_systems)
    {
        for (lang::Ptr<ParticleEmitter> const& emitter : system->getEmitters())
        {
            for (lang::Ptr<Particle> const& particle : emitter->getParticles())
            {
                RenderObject* const frame = particle->getCurrentFrame();
                if (!frame)
                    continue;
                math::float3 const& p = particle->getPosition();
                math::float3 const& s = particle->getScale();
                float const r = particle->getRotation();
                float const c = std::cos(r);
                float const n = std::sin(r);
                // Scale first, then rotation: with scale (2, 3) and a quarter turn, the point (1,
                // 0) goes to (0, 2) before the position is added.
                local.m[0][0] = s.x * c;
                local.m[0][1] = -s.y * n;
                local.m[0][3] = p.x;
                local.m[1][0] = s.x * n;
                local.m[1][1] = s.y * c;
                local.m[1][3] = p.y;
                // The three alphas multiply, so 0.5, 0.8 and 0.5 leave 0.2.
                manager->addToRenderQueue(queue, frame,
                                          base.transform(game::Transform(local, game::Transform::FLAG_2D)), renderer,
                                          particle->getColour().w * data->alpha * objectAlpha);
            }
        }
    }
}

void ParticleSystemTileObject::cancelEmissions()
{
    for (lang::Ptr<ParticleSystem> const& system : m_systems)
        system->cancelEmissions();
}
