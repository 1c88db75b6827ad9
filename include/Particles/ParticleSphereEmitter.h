#ifndef PARTICLES_PARTICLESPHEREEMITTER_H
#define PARTICLES_PARTICLESPHEREEMITTER_H

#include <Particles/ParticleEmitter.h>
#include <math/float3.h>

/** Spawns each particle at its origin moved by random axis dimensions. */
class ParticleSphereEmitter : public ParticleEmitter
{
public:
    /** Zero axis dimensions. */
    explicit ParticleSphereEmitter(game::Resources* resources);

    /** The common keys, then the axis dimensions. */
    void setupFromLua(lua::LuaState* luastate, lua::LuaTable* table) override;
    void spawnNewSet(int count) override;

    math::float3 const& getMinAxisDimensions() const { return m_minAxisDimensions; }
    math::float3 const& getMaxAxisDimensions() const { return m_maxAxisDimensions; }

private:
    math::float3 m_minAxisDimensions;
    math::float3 m_maxAxisDimensions;
};

#endif
