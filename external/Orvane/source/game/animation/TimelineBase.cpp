/*
 * Holds a timeline's duration and wrap mode, decides whether it can be played, and maps any time
 * into its duration.
 */
#include <game/animation/TimelineBase.h>
#include <algorithm>
#include <cmath>

namespace game
{
namespace animation
{
TimelineBase::TimelineBase() : m_duration(0), m_wrapMode(WRAP_LOOP)
{
}

TimelineBase::~TimelineBase()
{
}

bool TimelineBase::isPlayable() const
{
    if (!std::isfinite(m_duration))
        return false;
    if (isLooping() && !(m_duration >= MIN_LOOP_DURATION))
        return false;
    for (int i = 0; i < getKeyframeCount(); ++i)
    {
        if (!std::isfinite(getKeyframeTime(i)))
            return false;
    }
    return true;
}

float TimelineBase::wrapTime(float time) const
{
    if (std::isnan(time))
        return 0;
    if (isLooping())
    {
        // The negated comparison also catches a NaN duration.
        if (!(m_duration >= MIN_LOOP_DURATION) || !std::isfinite(m_duration) || std::isinf(time))
            return 0;
        // fmod is exact, so even a huge time lands inside one pass.
        float wrapped = std::fmod(time, m_duration);
        // fmod keeps the sign of the time: with a duration of 2, -0.5 stays -0.5 and becomes 1.5
        // here.
        if (wrapped < 0)
        {
            wrapped += m_duration;
            // A tiny negative remainder can round up to the full duration, which lies outside the
            // pass.
            if (wrapped >= m_duration)
                wrapped = 0;
        }
        return wrapped;
    }
    if (time < 0)
        return 0;
    return std::min(time, m_duration);
}
} // namespace animation
} // namespace game
