/*
 * Advances an animation's clock forwards or backwards and passes the drawing values to the manager
 * that set it up. Duration -1 means not set up yet, and update then returns false. At an end the
 * clock wraps, holds, or reports the finish with false.
 */
#include <TileAnimationManager.h>
#include <TileAnimationState.h>
#include <cmath>

TileAnimationState::TileAnimationState()
    : m_speed(1), m_duration(-1), m_time(0), m_trackId(-1), m_manager(nullptr), m_reverse(false), m_loop(false),
      m_hold(false), m_currentFrame(0)
{
}

bool TileAnimationState::update(float dt)
{
    if (!(m_duration >= 0))
        return false;
    float const step = dt * m_speed;
    // fmod by a zero duration is not a number: a loop over a track of no length stays at 0.
    if (!m_reverse)
    {
        m_time += step;
        if (m_time < m_duration)
            return true;
        // With duration 2, a step of 0.5 from 1.75 reaches 2.25 and wraps to 0.25.
        if (m_loop)
            m_time = m_duration > 0 ? std::fmod(m_time, m_duration) : 0;
        else if (m_hold)
            m_time = m_duration;
        else
            return false;
        return true;
    }
    m_time -= step;
    if (m_time >= 0)
        return true;
    // In reverse, the same step from 0.25 reaches -0.25 and wraps to 1.75.
    if (m_loop)
        m_time = m_duration > 0 ? m_duration - std::fmod(-m_time, m_duration) : 0;
    else if (m_hold)
        m_time = 0;
    else
        return false;
    return true;
}

void TileAnimationState::animate(AnimationValues& values, math::float2 const& boxMin, math::float2 const& boxMax)
{
    if (m_manager)
        m_manager->animate(*this, values.offset, values.scale, values.rotation, boxMin, boxMax);
}

void TileAnimationState::setup(TileAnimationManager const* manager, float duration, int currentFrame)
{
    m_manager = manager;
    m_duration = duration;
    m_currentFrame = currentFrame;
}
