/*
 * Moves one particle through time: position, scale, colour and rotation each have a rate, and that
 * rate has its own constant change. The owner calls update once a step until it returns false, and
 * getCurrentFrame picks the image from the timer that update advances. restart clears the frames,
 * so setFrames has to come after it.
 */
#include <Particles/Particle.h>
#include <algorithm>
#include <cmath>

Particle::Particle(math::float3 const& position, math::float3 const& velocity, math::float3 const& acceleration,
                   math::float3 const& scale, math::float3 const& scaleRate, math::float3 const& scaleRateRate,
                   math::float4 const& colour, math::float4 const& colourRate, math::float4 const& colourRateRate,
                   float rotation, float rotationRate, float rotationRateRate, float life)
{
    restart(position, velocity, acceleration, scale, scaleRate, scaleRateRate, colour, colourRate, colourRateRate,
            rotation, rotationRate, rotationRateRate, life);
}

void Particle::restart(math::float3 const& position, math::float3 const& velocity, math::float3 const& acceleration,
                       math::float3 const& scale, math::float3 const& scaleRate, math::float3 const& scaleRateRate,
                       math::float4 const& colour, math::float4 const& colourRate,
                       math::float4 const& colourRateRate, float rotation, float rotationRate, float rotationRateRate,
                       float life)
{
    m_colour = colour;
    m_colourRate = colourRate;
    m_colourRateRate = colourRateRate;
    m_position = position;
    m_velocity = velocity;
    m_acceleration = acceleration;
    m_scale = scale;
    m_scaleRate = scaleRate;
    m_scaleRateRate = scaleRateRate;
    m_rotation = rotation;
    m_rotationRate = rotationRate;
    m_rotationRateRate = rotationRateRate;
    m_life = life;
    m_startLife = life;
    m_frameTimer = 0.f;
    m_frameLoopTime = -1.f;
    m_frames.clear();
}

bool Particle::update(float dt)
{
    // A life of -1 or less never runs down. Otherwise the clamp lands on exactly 0, which the test
    // below relies on: 0.05 left and a step of 0.1 give 0, not -0.05.
    if (m_life > -1.f)
        m_life = std::max(0.f, m_life - dt);
    // A loop of 0 would make the timer NaN, so only a positive loop cycles.
    if (isFrameAnimated())
        m_frameTimer = std::fmod(m_frameTimer + dt, m_frameLoopTime);
    if (m_life == 0.f)
        return false;
    // Each rate changes before the value that uses it: from rest, acceleration 10 and dt 0.1 give
    // velocity 1 and a move of 0.1 in the same step.
    m_velocity += m_acceleration * dt;
    m_position += m_velocity * dt;
    m_scaleRate += m_scaleRateRate * dt;
    m_scale += m_scaleRate * dt;
    m_colourRate += m_colourRateRate * dt;
    m_colour += m_colourRate * dt;
    m_rotationRate += m_rotationRateRate * dt;
    m_rotation += m_rotationRate * dt;
    return true;
}

void Particle::disableInfiniteLifeTime()
{
    if (m_life < 0.f)
        m_life = 0.f;
}

void Particle::setFrames(Frames const& frames, float loopTime)
{
    m_frames.assign(frames.begin(), frames.end());
    m_frameLoopTime = loopTime;
}

RenderObject* Particle::getCurrentFrame() const
{
    std::size_t const n = m_frames.size();
    if (n == 0)
        return nullptr;
    if (!isFrameAnimated())
        return m_frames.front();
    // With 4 frames, a loop of 2 and the timer at 1.3, this is 2.6, so frame 2 shows.
    float const at = m_frameTimer / m_frameLoopTime * static_cast<float>(n);
    // Also keeps a NaN timer on the first frame.
    if (!(at >= 1.f))
        return m_frames.front();
    // setFrames keeps the timer, so a shorter new loop can put it past the end until the next
    // update wraps it.
    if (at >= static_cast<float>(n))
        return m_frames.back();
    return m_frames[static_cast<std::size_t>(at)];
}
