#ifndef PARTICLES_PARTICLE_H
#define PARTICLES_PARTICLE_H

#include <RenderObject.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float3.h>
#include <math/float4.h>
#include <cstddef>
#include <vector>

/**
 * One sprite of a particle effect. Every quantity moves each step by its rate, and each rate by
 * its own rate. Only the scale's x and y are drawn.
 */
class Particle : public lang::Object
{
public:
    typedef std::vector<lang::Ptr<RenderObject>> Frames;

    /** A life of -1 or below never ends; the start life is a copy of the life. */
    Particle(math::float3 const& position, math::float3 const& velocity, math::float3 const& acceleration,
             math::float3 const& scale, math::float3 const& scaleRate, math::float3 const& scaleRateRate,
             math::float4 const& colour, math::float4 const& colourRate, math::float4 const& colourRateRate,
             float rotation, float rotationRate, float rotationRateRate, float life);

    /**
     * The same values as a new particle would get, without frames or frame animation. The frame
     * list keeps its storage, so an emitter can reuse particles without allocating.
     */
    void restart(math::float3 const& position, math::float3 const& velocity, math::float3 const& acceleration,
                 math::float3 const& scale, math::float3 const& scaleRate, math::float3 const& scaleRateRate,
                 math::float4 const& colour, math::float4 const& colourRate, math::float4 const& colourRateRate,
                 float rotation, float rotationRate, float rotationRateRate, float life);

    /** Ages and moves the particle by dt seconds; false once its life has run out (it then does not move). */
    bool update(float dt);
    /** A negative life becomes 0, so the next update ends the particle. */
    void disableInfiniteLifeTime();

    /** Copies the pictures to cycle through in loopTime seconds; a loop time of 0 or below shows the first one. */
    void setFrames(Frames const& frames, float loopTime);
    Frames const& getFrames() const { return m_frames; }
    /** Room for that many frames, so that later frame lists up to that length are copied without allocating. */
    void reserveFrames(std::size_t count) { m_frames.reserve(count); }
    /** The frame that the timer shows: its share of the loop time, or the first; null without frames. */
    RenderObject* getCurrentFrame() const;

    math::float4 const& getColour() const { return m_colour; }
    math::float3 const& getPosition() const { return m_position; }
    math::float3 const& getVelocity() const { return m_velocity; }
    math::float3 const& getAcceleration() const { return m_acceleration; }
    math::float3 const& getScale() const { return m_scale; }
    math::float3 const& getScaleRate() const { return m_scaleRate; }
    float getRotation() const { return m_rotation; }
    float getRotationRate() const { return m_rotationRate; }
    float getLife() const { return m_life; }
    float getStartLife() const { return m_startLife; }
    float getFrameTimer() const { return m_frameTimer; }
    float getFrameLoopTime() const { return m_frameLoopTime; }
    /** Whether the frames cycle: only with a loop time above 0. */
    bool isFrameAnimated() const { return m_frameLoopTime > 0.f; }

private:
    math::float4 m_colour;
    math::float4 m_colourRate;
    math::float4 m_colourRateRate;
    math::float3 m_position;
    math::float3 m_velocity;
    math::float3 m_acceleration;
    math::float3 m_scale;
    math::float3 m_scaleRate;
    math::float3 m_scaleRateRate;
    float m_rotation;
    float m_rotationRate;
    float m_rotationRateRate;
    float m_life;
    float m_startLife;
    float m_frameTimer;
    float m_frameLoopTime;
    Frames m_frames;
};

#endif
