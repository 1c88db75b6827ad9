/*
 * Runs one emitter's life cycle: ranges are loaded from a Lua table or passed in directly, then
 * update ages the particles, drops the dead and spawns a new set when the countdown runs out.
 * spawnNewSet decides the positions, using drawCommon for the shared random values and
 * appendParticle to store each result. Dead particles can go to a spare list, which appendParticle
 * uses up before it allocates. Setup has to come before the first update, since the initial spawn
 * counts are zero and yield nothing.
 */
#include <Particles/ParticleEmitter.h>
#include <game/Resources.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/detail/Numbers.h>
#include <math/RandomUtil.h>
#include <algorithm>
#include <cmath>
#include <lua.hpp>
#include <string>

// A total of -1 stands for no limit, and the zero countdown lets the first update spawn without
// waiting.
ParticleEmitter::ParticleEmitter(game::Resources* resources)
    : m_resources(resources), m_spawnCountdown(0.f), m_minSpawnInterval(0.f), m_maxSpawnInterval(0.f),
      m_minRotationRate(0.f), m_maxRotationRate(0.f), m_further0(0.f), m_further1(0.f), m_minStartScale(0.f),
      m_maxStartScale(0.f), m_minEndScale(0.f), m_maxEndScale(0.f), m_minLife(0.f), m_maxLife(0.f),
      m_minSpawnCount(0), m_maxSpawnCount(0), m_totalToSpawn(-1), m_spawnedSoFar(0), m_emissionCancelled(false), m_mostFrames(0)
{
}

ParticleEmitter::~ParticleEmitter()
{
}

// Absent keys leave their fields as they were, so defaults or earlier values survive a partial
// table.
void ParticleEmitter::setupFromLua(lua::LuaState*, lua::LuaTable* table)
{
    lua::LuaTable const& t = *table;
    if (has(t, "materials"))
        readMaterials(t.getTable("materials"));
    readVector(t, "minVelocity", m_minVelocity);
    readVector(t, "maxVelocity", m_maxVelocity);
    // Read after the Cartesian pair, so where both forms are given the polar one wins, and it sets
    // z to 0.
    readPolar(t, "min2DVelocityMagnitude", "min2DVelocityAngle", m_minVelocity);
    readPolar(t, "max2DVelocityMagnitude", "max2DVelocityAngle", m_maxVelocity);
    readVector(t, "minAcceleration", m_minAcceleration);
    readVector(t, "maxAcceleration", m_maxAcceleration);
    readNumber(t, "minRotationVelocity", m_minRotationRate);
    readNumber(t, "maxRotationVelocity", m_maxRotationRate);
    readNumber(t, "minScaleBegin", m_minStartScale);
    readNumber(t, "maxScaleBegin", m_maxStartScale);
    readNumber(t, "minScaleEnd", m_minEndScale);
    readNumber(t, "maxScaleEnd", m_maxEndScale);
    readNumber(t, "minLifeTime", m_minLife);
    readNumber(t, "maxLifeTime", m_maxLife);
    if (has(t, "minSpawnCount"))
        m_minSpawnCount = lua::detail::numberToInt(t.getNumber("minSpawnCount"));
    if (has(t, "maxSpawnCount"))
        m_maxSpawnCount = lua::detail::numberToInt(t.getNumber("maxSpawnCount"));
    readNumber(t, "minSpawnTimer", m_minSpawnInterval);
    readNumber(t, "maxSpawnTimer", m_maxSpawnInterval);
    readVector(t, "minOrigin", m_minOrigin);
    readVector(t, "maxOrigin", m_maxOrigin);
    // The limit is drawn once and needs both bounds; with only one the emitter keeps the total it
    // had. A negative draw means endless emission.
    if (has(t, "minTotalParticlesToSpawn") && has(t, "maxTotalParticlesToSpawn"))
    {
        double const minimum = t.getNumber("minTotalParticlesToSpawn");
        double const maximum = t.getNumber("maxTotalParticlesToSpawn");
        m_totalToSpawn = lua::detail::numberToInt(math::RandomUtil::getRandom(minimum, maximum));
    }
}

// Appends one frame list and one loop time per material, so the two vectors stay parallel and one
// index serves both. Calling it again adds to the materials already read.
void ParticleEmitter::readMaterials(lua::LuaTable const& materials)
{
    int const count = sequenceLength(materials);
    for (int k = 1; k <= count; ++k)
    {
        lua::LuaTable const material = materials.getTable(k);
        float loopTime = -1.f;
        readNumber(material, "totalTime", loopTime);
        Particle::Frames frames;
        if (has(material, "primitives"))
        {
            lua::LuaTable const primitives = material.getTable("primitives");
            int const n = sequenceLength(primitives);
            for (int j = 1; j <= n; ++j)
            {
                std::string const name = primitives.getTable(j).getString("sprite");
                // Without resources the frame is still added, with a null sprite, so the frame
                // count matches the table.
                frames.push_back(new RenderObject(m_resources ? m_resources->getSprite(name) : nullptr));
            }
        }
        m_mostFrames = std::max(m_mostFrames, frames.size());
        m_materialFrames.push_back(frames);
        m_materialLoopTimes.push_back(loopTime);
    }
}

// Sets the ranges and the total from arguments instead of a table; materials, countdown and the
// number already spawned are left alone.
void ParticleEmitter::basicSetup(math::float3 const& minOrigin, math::float3 const& maxOrigin,
                                 math::float3 const& minVelocity, math::float3 const& maxVelocity,
                                 math::float3 const& minAcceleration, math::float3 const& maxAcceleration,
                                 float minSpawnInterval, float maxSpawnInterval, float minRotationRate,
                                 float maxRotationRate, float further0, float further1, float minStartScale,
                                 float maxStartScale, float minEndScale, float maxEndScale, float minLife,
                                 float maxLife, int minSpawnCount, int maxSpawnCount, int totalToSpawn)
{
    m_minOrigin = minOrigin;
    m_maxOrigin = maxOrigin;
    m_minVelocity = minVelocity;
    m_maxVelocity = maxVelocity;
    m_minAcceleration = minAcceleration;
    m_maxAcceleration = maxAcceleration;
    m_minSpawnInterval = minSpawnInterval;
    m_maxSpawnInterval = maxSpawnInterval;
    m_minRotationRate = minRotationRate;
    m_maxRotationRate = maxRotationRate;
    m_further0 = further0;
    m_further1 = further1;
    m_minStartScale = minStartScale;
    m_maxStartScale = maxStartScale;
    m_minEndScale = minEndScale;
    m_maxEndScale = maxEndScale;
    m_minLife = minLife;
    m_maxLife = maxLife;
    m_minSpawnCount = minSpawnCount;
    m_maxSpawnCount = maxSpawnCount;
    m_totalToSpawn = totalToSpawn;
}

// Ages first and spawns second, so particles created here get their first update on the next call.
// Returns false once a limited total is used up and no particle is left; an emitter without a
// limit keeps returning true.
bool ParticleEmitter::update(float dt)
{
    // Compacts in place: the living keep their order, as if each dead one were erased in turn.
    std::size_t const n = m_particles.size();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k)
    {
        Particle* const particle = m_particles[k];
        bool const alive = particle->update(dt);
        // Cancelling has to reach particles with endless life too, or they would keep the emitter
        // from finishing. The result in alive was taken before this call, so nothing changes for
        // this pass.
        if (m_emissionCancelled)
            particle->disableInfiniteLifeTime();
        if (!alive)
        {
            // One reference means only this list holds the particle; with another holder, a later
            // restart would change it under them, so it is just let go.
            if (particle->references() == 1)
                m_spare.push_back(particle);
            continue;
        }
        if (kept != k)
            m_particles[kept] = particle;
        ++kept;
    }
    m_particles.erase(m_particles.begin() + static_cast<std::ptrdiff_t>(kept), m_particles.end());

    m_spawnCountdown -= dt;
    if (m_spawnCountdown <= 0.f && (m_totalToSpawn < 0 || m_spawnedSoFar < m_totalToSpawn))
    {
        // Restarts from a fresh interval and ignores the overshoot, so one update spawns at most
        // one set: at 0.02 left and a step of 0.05, a draw of 0.1 gives 0.1, not 0.07.
        m_spawnCountdown = random(m_minSpawnInterval, m_maxSpawnInterval);
        int count = lua::detail::numberToInt(math::RandomUtil::getRandom(m_minSpawnCount, m_maxSpawnCount));
        // However large a set the table asks for, the emitter holds at most MAX_PARTICLES.
        int const room = MAX_PARTICLES - static_cast<int>(m_particles.size());
        count = std::max(0, std::min(count, room));
        if (m_totalToSpawn >= 0)
        {
            // With a total of 10 and 8 spawned, a count of 5 is cut to 2. The room limit came
            // first, so particles that did not fit are not counted and are still owed.
            count = std::min(count, m_totalToSpawn - m_spawnedSoFar);
            m_spawnedSoFar += count;
        }
        if (count >= 1)
            spawnNewSet(count);
    }
    return !(m_particles.empty() && m_totalToSpawn >= 0 && m_spawnedSoFar >= m_totalToSpawn);
}

// Makes the total look used up: -1 becomes 0 and the spawned number is set equal to it. Living
// particles stay, and update returns false once they are gone.
void ParticleEmitter::cancelEmissions()
{
    if (m_totalToSpawn < 0)
        m_totalToSpawn = 0;
    m_spawnedSoFar = m_totalToSpawn;
    m_emissionCancelled = true;
}

void ParticleEmitter::applyRandomRenderObject(Particle* particle) const
{
    std::size_t const n = m_materialFrames.size();
    if (n == 0)
        return;
    // With three materials the draw runs from 0 to 2: 0.4 picks 0, 1.2 picks 1 and 1.5 picks 2. A
    // single material needs no draw.
    std::size_t index = 0;
    // The ends of the range round to the first and last material, so those come half as often.
    if (n > 1)
        index = static_cast<std::size_t>(math::RandomUtil::getRandom(0.0, static_cast<double>(n - 1)) + 0.5);
    particle->setFrames(m_materialFrames[index], m_materialLoopTimes[index]);
}

float ParticleEmitter::random(float a, float b)
{
    return static_cast<float>(math::RandomUtil::getRandom(a, b));
}

math::float3 ParticleEmitter::random(math::float3 const& a, math::float3 const& b)
{
    // Separate statements fix the order of the draws; C++ leaves the evaluation order of
    // constructor arguments open.
    float const x = random(a.x, b.x);
    float const y = random(a.y, b.y);
    float const z = random(a.z, b.z);
    return math::float3(x, y, z);
}

ParticleEmitter::Draw ParticleEmitter::drawCommon() const
{
    Draw draw;
    draw.origin = random(m_minOrigin, m_maxOrigin);
    draw.velocity = random(m_minVelocity, m_maxVelocity);
    draw.acceleration = random(m_minAcceleration, m_maxAcceleration);
    draw.rotationRate = random(m_minRotationRate, m_maxRotationRate);
    draw.life = random(m_minLife, m_maxLife);
    draw.startScale = random(m_minStartScale, m_maxStartScale);
    draw.endScale = random(m_minEndScale, m_maxEndScale);
    return draw;
}

void ParticleEmitter::appendParticle(Draw const& draw, math::float3 const& position)
{
    math::float3 const scale(draw.startScale, draw.startScale, draw.startScale);
    // A particle that dies at once, or never, has no span to grow over.
    float const rate = draw.life > 0.f ? (draw.endScale - draw.startScale) / draw.life : 0.f;
    // Growing from scale 1 to 3 over a life of 2 gives a rate of 1. Only x and y grow; z keeps the
    // start scale.
    math::float3 const scaleRate(rate, rate, 0.f);
    math::float4 const white(1.f, 1.f, 1.f, 1.f);
    math::float4 const none;
    math::float3 const zero;
    lang::Ptr<Particle> particle;
    if (m_spare.empty())
    {
        particle = new Particle(position, draw.velocity, draw.acceleration, scale, scaleRate, zero, white, none, none,
                                0.f, draw.rotationRate, 0.f, draw.life);
        // Reused particles take any material's frames without allocating.
        particle->reserveFrames(m_mostFrames);
    }
    else
    {
        // The local pointer takes its reference before the pop drops the list's, which keeps the
        // particle alive in between.
        particle = m_spare.back();
        m_spare.pop_back();
        particle->restart(position, draw.velocity, draw.acceleration, scale, scaleRate, zero, white, none, none, 0.f,
                          draw.rotationRate, 0.f, draw.life);
    }
    applyRandomRenderObject(particle);
    m_particles.push_back(particle);
}

bool ParticleEmitter::has(lua::LuaTable const& table, char const* key)
{
    lua::LuaState* const luastate = table.luaState();
    lua::LuaStackRestore const restore(luastate);
    table.pushMember(key);
    return !luastate->isNil(-1);
}

void ParticleEmitter::readVector(lua::LuaTable const& table, char const* key, math::float3& field)
{
    if (!has(table, key))
        return;
    lua::LuaTable const v = table.getTable(key);
    float const x = v.getNumber(1);
    float const y = v.getNumber(2);
    float const z = v.getNumber(3);
    field = math::float3(x, y, z);
}

// Needs both keys, else the field is kept. The angle is in radians: magnitude 2 at angle 0 gives
// (2, 0, 0).
void ParticleEmitter::readPolar(lua::LuaTable const& table, char const* magnitudeKey, char const* angleKey,
                                math::float3& field)
{
    if (!has(table, magnitudeKey) || !has(table, angleKey))
        return;
    float const m = table.getNumber(magnitudeKey);
    float const a = table.getNumber(angleKey);
    field = math::float3(m * std::cos(a), m * std::sin(a), 0.f);
}

int ParticleEmitter::sequenceLength(lua::LuaTable const& table)
{
    lua::LuaState* const luastate = table.luaState();
    lua::LuaStackRestore const restore(luastate);
    // lua_objlen reads a stack slot, so the table is pushed first and the guard takes it off
    // again. A list with holes may report a length short of its last entry.
    lua::LuaState::pushTable(luastate->lua(), &table);
    return lua::detail::numberToInt(static_cast<double>(lua_objlen(luastate->lua(), -1)));
}

void ParticleEmitter::readNumber(lua::LuaTable const& table, char const* key, float& field)
{
    if (has(table, key))
        field = table.getNumber(key);
}
