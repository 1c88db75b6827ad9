/*
 * Builds emitters from the emitters table of a particle description and steps them together. An
 * entry's emitterType picks the class, box or sphere, which then reads its own settings; other
 * types and entries that are not tables are skipped. update drops an emitter once it reports that
 * it is done and returns false when the last one has gone, which the tile object takes as the end.
 */
#include <Particles/ParticleBoxEmitter.h>
#include <Particles/ParticleSphereEmitter.h>
#include <Particles/ParticleSystem.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <string>

ParticleSystem::ParticleSystem(game::Resources* resources) : m_resources(resources)
{
}

ParticleSystem::~ParticleSystem()
{
}

void ParticleSystem::setupFromLua(lua::LuaState* luastate, lua::LuaTable* particles)
{
    lua::LuaTable const emitters = particles->getTable("emitters");
    lua::LuaStackRestore const restore(luastate);
    lua::LuaState::pushTable(luastate->lua(), &emitters);
    luastate->pushNil();
    while (luastate->next(-2))
    {
        if (luastate->isTable(-1))
        {
            lua::LuaTable table = luastate->toTable(-1);
            std::string const type = table.getString("emitterType");
            lang::Ptr<ParticleEmitter> emitter;
            if (type == "box")
                emitter = new ParticleBoxEmitter(m_resources);
            else if (type == "sphere")
                emitter = new ParticleSphereEmitter(m_resources);
            if (emitter)
            {
                emitter->setupFromLua(luastate, &table);
                m_emitters.push_back(emitter);
            }
        }
        // Only the value goes: next needs the key left on top to find the following entry.
        luastate->pop(1);
    }
}

bool ParticleSystem::update(float dt)
{
    bool removed = false;
    for (std::size_t k = 0; k < m_emitters.size();)
    {
        if (m_emitters[k]->update(dt))
        {
            ++k;
            continue;
        }
        // k stays put, as the next emitter slides into this slot.
        m_emitters.erase(m_emitters.begin() + static_cast<std::ptrdiff_t>(k));
        removed = true;
    }
    // A system that never had emitters never finishes.
    return !(removed && m_emitters.empty());
}

void ParticleSystem::cancelEmissions()
{
    for (lang::Ptr<ParticleEmitter> const& emitter : m_emitters)
        emitter->cancelEmissions();
}
