/*
 * Places each particle at the drawn origin plus an offset whose x, y and z are drawn separately
 * between a minimum and a maximum vector; the remaining values and the storing come from the base
 * emitter.
 */
#include <Particles/ParticleSphereEmitter.h>
#include <lua/LuaTable.h>

ParticleSphereEmitter::ParticleSphereEmitter(game::Resources* resources) : ParticleEmitter(resources)
{
}

void ParticleSphereEmitter::setupFromLua(lua::LuaState* luastate, lua::LuaTable* table)
{
    ParticleEmitter::setupFromLua(luastate, table);
    readVector(*table, "spawnSphereMinAxesDimensions", m_minAxisDimensions);
    readVector(*table, "spawnSphereMaxAxesDimensions", m_maxAxisDimensions);
}

void ParticleSphereEmitter::spawnNewSet(int count)
{
    for (int k = 0; k < count; ++k)
    {
        Draw const draw = drawCommon();
        math::float3 const d = random(m_minAxisDimensions, m_maxAxisDimensions);
        appendParticle(draw, draw.origin + d);
    }
}
