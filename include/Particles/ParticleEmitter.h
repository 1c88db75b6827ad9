#ifndef PARTICLES_PARTICLEEMITTER_H
#define PARTICLES_PARTICLEEMITTER_H

#include <Particles/Particle.h>
#include <RenderObject.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float3.h>
#include <vector>

namespace game
{
class Resources;
}

namespace lua
{
class LuaState;
class LuaTable;
} // namespace lua

/**
 * Spawns particles on a countdown, in random sets, with random motion, life, scale and
 * material, and forgets them when they die. Every random value comes from math::RandomUtil,
 * drawn in a fixed order, so a seed repeats a run.
 *
 * Dead particles are kept for the next spawns: once the emitter has held its most particles,
 * spawning allocates nothing.
 */
class ParticleEmitter : public lang::Object
{
public:
    typedef std::vector<lang::Ptr<Particle>> Particles;

    /** An emitter never holds more live particles than this; a spawn makes only as many as fit. */
    static constexpr int MAX_PARTICLES = 16384;

    /** Zero ranges and no materials; spawns on the first update, without a limit. The resources are not owned. */
    explicit ParticleEmitter(game::Resources* resources);
    ~ParticleEmitter() override;

    /**
     * Reads the keys that every emitter kind has from its table; absent keys leave their fields.
     * Counts and totals are cut toward zero into the int range.
     * @exception lua::LuaException for a value the table accessors refuse (a number where a table belongs).
     */
    virtual void setupFromLua(lua::LuaState* luastate, lua::LuaTable* table);
    /** Sets the ranges, counts and total directly. */
    virtual void basicSetup(math::float3 const& minOrigin, math::float3 const& maxOrigin,
                            math::float3 const& minVelocity, math::float3 const& maxVelocity,
                            math::float3 const& minAcceleration, math::float3 const& maxAcceleration,
                            float minSpawnInterval, float maxSpawnInterval, float minRotationRate,
                            float maxRotationRate, float further0, float further1, float minStartScale,
                            float maxStartScale, float minEndScale, float maxEndScale, float minLife, float maxLife,
                            int minSpawnCount, int maxSpawnCount, int totalToSpawn);
    /** Spawns count new particles at once. */
    virtual void spawnNewSet(int count) = 0;

    /**
     * Ages the particles (in order, the dead ones removed), then spawns when the countdown has
     * run out and the total allows it: a set of 0 to MAX_PARTICLES less the live ones. False
     * once the total is spawned and every particle died.
     */
    bool update(float dt);
    /** No more spawning; infinite particles die one update after the next. */
    void cancelEmissions();
    Particles const& getParticles() const { return m_particles; }

    /** Gives the particle the frames and loop time of a random material (none without materials). */
    void applyRandomRenderObject(Particle* particle) const;

    /** One frame list and loop time per material. */
    std::vector<Particle::Frames> const& getMaterialFrames() const { return m_materialFrames; }
    std::vector<float> const& getMaterialLoopTimes() const { return m_materialLoopTimes; }

    float getSpawnCountdown() const { return m_spawnCountdown; }
    int getMinSpawnCount() const { return m_minSpawnCount; }
    int getMaxSpawnCount() const { return m_maxSpawnCount; }
    /** Negative: no limit. */
    int getTotalToSpawn() const { return m_totalToSpawn; }
    int getSpawnedSoFar() const { return m_spawnedSoFar; }
    bool isEmissionCancelled() const { return m_emissionCancelled; }
    math::float3 const& getMinVelocity() const { return m_minVelocity; }
    math::float3 const& getMaxVelocity() const { return m_maxVelocity; }

protected:
    /** What every kind draws for one particle, in the order drawn. */
    struct Draw
    {
        math::float3 origin;
        math::float3 velocity;
        math::float3 acceleration;
        float rotationRate;
        float life;
        float startScale;
        float endScale;
    };

    game::Resources* m_resources;
    Particles m_particles;
    std::vector<Particle::Frames> m_materialFrames;
    std::vector<float> m_materialLoopTimes;
    math::float3 m_minOrigin;
    math::float3 m_maxOrigin;
    math::float3 m_minVelocity;
    math::float3 m_maxVelocity;
    math::float3 m_minAcceleration;
    math::float3 m_maxAcceleration;
    float m_spawnCountdown;
    float m_minSpawnInterval;
    float m_maxSpawnInterval;
    float m_minRotationRate;
    float m_maxRotationRate;
    float m_further0;
    float m_further1;
    float m_minStartScale;
    float m_maxStartScale;
    float m_minEndScale;
    float m_maxEndScale;
    float m_minLife;
    float m_maxLife;
    int m_minSpawnCount;
    int m_maxSpawnCount;
    int m_totalToSpawn;
    int m_spawnedSoFar;
    bool m_emissionCancelled;

    /** Random in [a, b], worked in double precision. */
    static float random(float a, float b);
    static math::float3 random(math::float3 const& a, math::float3 const& b);
    /** The common values of one new particle. */
    Draw drawCommon() const;
    /** Appends a particle of the drawn values at the position, with a random material. */
    void appendParticle(Draw const& draw, math::float3 const& position);

    /** Whether the table holds a value other than nil under the key. */
    static bool has(lua::LuaTable const& table, char const* key);
    /** The key's vector (numbers at 1, 2 and 3) into the field when present. */
    static void readVector(lua::LuaTable const& table, char const* key, math::float3& field);
    static void readNumber(lua::LuaTable const& table, char const* key, float& field);

private:
    /** Dead particles that only this emitter held, for reuse. */
    Particles m_spare;
    /** The longest frame list of the materials: new particles have room for it. */
    std::size_t m_mostFrames;

    void readMaterials(lua::LuaTable const& materials);
    /** The vector (m cos a, m sin a, 0) of the magnitude and angle keys into the field when both are present. */
    static void readPolar(lua::LuaTable const& table, char const* magnitudeKey, char const* angleKey,
                          math::float3& field);
    /** The table's length (the # operator, without metamethods). */
    static int sequenceLength(lua::LuaTable const& table);
};

#endif
