#ifndef PARTICLES_PARTICLEBOXEMITTER_H
#define PARTICLES_PARTICLEBOXEMITTER_H

#include <Particles/ParticleEmitter.h>
#include <math/float3.h>

/** Spawns each particle at its origin moved by random box dimensions along the spawn axis. */
class ParticleBoxEmitter : public ParticleEmitter
{
public:
    /** Spawn axis (1, 1, 1), zero box dimensions. */
    explicit ParticleBoxEmitter(game::Resources* resources);

    /** The common keys, then "spawnBoxAxis" (made length 1; a zero axis stays zero) and the box dimensions. */
    void setupFromLua(lua::LuaState* luastate, lua::LuaTable* table) override;
    void spawnNewSet(int count) override;

    math::float3 const& getSpawnAxis() const { return m_spawnAxis; }
    math::float3 const& getMinBoxDimensions() const { return m_minBoxDimensions; }
    math::float3 const& getMaxBoxDimensions() const { return m_maxBoxDimensions; }

private:
    math::float3 m_spawnAxis;
    math::float3 m_minBoxDimensions;
    math::float3 m_maxBoxDimensions;
};

#endif
