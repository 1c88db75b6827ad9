/*
 * Names the float and float2 curves and refuses to play one with a value or tangent that is not
 * finite, leaving the times and duration to TimelineBase.
 */
#include <game/animation/TimelineCurve.h>
#include <cmath>

namespace game
{
namespace animation
{
namespace
{
bool finite(float v)
{
    return std::isfinite(v);
}

bool finite(math::float2 const& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

template <>
char const* TimelineCurve<float>::getType() const
{
    return "CurveFloat";
}

template <>
char const* TimelineCurve<math::float2>::getType() const
{
    return "CurveFloat2";
}

template <class T>
bool TimelineCurve<T>::isPlayable() const
{
    for (CurveKeyframe<T> const& key : this->m_keyframes)
    {
        if (!finite(key.value) || !finite(key.tangent))
            return false;
    }
    return TimelineBase::isPlayable();
}

// Must stay below the getType specialisations, which have to be declared before the class is
// instantiated.
template class TimelineCurve<float>;
template class TimelineCurve<math::float2>;
} // namespace animation
} // namespace game
