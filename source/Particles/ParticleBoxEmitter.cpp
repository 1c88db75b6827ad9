/*
 * Spawns particles around the drawn origin, each shifted by a random box offset whose components
 * are multiplied by those of a spawn axis; the base emitter supplies the shared draws and stores
 * the particles.
 */
#include <Particles/ParticleBoxEmitter.h>
#include <lua/LuaTable.h>

ParticleBoxEmitter::ParticleBoxEmitter(game::Resources* resources)
    : ParticleEmitter(resources), m_spawnAxis(1.f, 1.f, 1.f)
{
}

void ParticleBoxEmitter::setupFromLua(lua::LuaState* luastate, lua::LuaTable* table)
{
    ParticleEmitter::setupFromLua(luastate, table);
    // Without the key the axis stays (1, 1, 1) and the offset is unscaled; a given (3, 4, 0)
    // becomes (0.6, 0.8, 0).
    if (has(*table, "spawnBoxAxis"))
    {
        readVector(*table, "spawnBoxAxis", m_spawnAxis);
        float const length = m_spawnAxis.length();
        // Dividing a zero axis would put every particle at NaN.
        if (length > 0.f)
            m_spawnAxis /= length;
    }
    readVector(*table, "minSpawnBoxDimensions", m_minBoxDimensions);
    readVector(*table, "maxSpawnBoxDimensions", m_maxBoxDimensions);
}

void ParticleBoxEmitter::spawnNewSet(int count)
{
    for (int k = 0; k < count; ++k)
    {
        Draw const draw = drawCommon();
        math::float3 const d = random(m_minBoxDimensions, m_maxBoxDimensions);
        math::float3 const offset(m_spawnAxis.x * d.x, m_spawnAxis.y * d.y, m_spawnAxis.z * d.z);
        appendParticle(draw, draw.origin + offset);
    }
}
