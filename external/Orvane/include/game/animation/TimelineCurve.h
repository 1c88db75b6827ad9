#ifndef GAME_ANIMATION_TIMELINECURVE_H
#define GAME_ANIMATION_TIMELINECURVE_H

#include <game/animation/State.h>
#include <game/animation/Timeline.h>
#include <math/float2.h>
#include <cstddef>

namespace game
{
namespace animation
{
/** A key of a curve: the value at the time and the curve's tangent there. */
template <class T>
struct CurveKeyframe
{
    float time;
    T value;
    T tangent;
};

/**
 * The cubic Hermite curve from p0 (tangent m0) at s = 0 to p1 (tangent m1) at s = 1. The
 * tangents are taken as they are, not scaled by a segment's length.
 */
template <class T>
T hermite(T const& p0, T const& m0, T const& p1, T const& m1, float s)
{
    float const s2 = s * s;
    float const s3 = s * s2;
    return p0 * (2 * s3 - 3 * s2 + 1) + p1 * (3 * s2 - 2 * s3) + m0 * (s3 - 2 * s2 + s) + m1 * (s3 - s2);
}

/**
 * Keys joined by Hermite curves, the last key to the first across the end of a loop. Built
 * for float ("CurveFloat") and math::float2 ("CurveFloat2").
 */
template <class T>
class TimelineCurve : public Timeline<T, CurveKeyframe<T>, TimelineCurve<T>>
{
public:
    typedef State<T, TimelineCurve<T>> StateType;

    char const* getName() const override { return "curve_name"; }
    char const* getType() const override;
    bool isPlayable() const override;

    /** The value at the time; 0 without keys. */
    T get(float time) const
    {
        if (this->m_keyframes.empty())
            return T();
        return valueAt(this->locate(time));
    }

    /** The state's value at the time, with the value as its change; nothing without keys. */
    void set(float time, StateType& state) const { evaluate(time, state, true); }
    /** The state's value at the time, with the difference to its old value as its change. */
    void seek(float time, StateType& state) const { evaluate(time, state, false); }
    /** seek at the state's time plus dt. */
    void update(float dt, StateType& state) const { evaluate(state.m_time + dt, state, false); }

    /**
     * Where the time falls between the key at index and the next, from 0 to 1; 0 across a
     * segment of 1e-4 or less. The last key's segment ends at the first key one duration on.
     */
    float getFraction(Iteration const& at) const
    {
        std::vector<CurveKeyframe<T>> const& keyframes = this->m_keyframes;
        ORV_ASSERT(keyframes.size() > 0);
        ORV_ASSERT((unsigned)at.index < keyframes.size());
        std::size_t const index = static_cast<std::size_t>(at.index);
        std::size_t const next = index + 1 < keyframes.size() ? index + 1 : 0;
        float const a = keyframes[index].time;
        float const b = next == 0 ? this->getDuration() + keyframes[0].time : keyframes[next].time;
        float t = at.time;
        if (t < a)
        {
            // Before the first key: a loop is still on its last segment, a clamp holds the first key.
            if (!this->isLooping())
                return 0;
            t += this->getDuration();
        }
        return b - a > TimelineBase::MIN_LOOP_DURATION ? (t - a) / (b - a) : 0;
    }

    /** The curve between the key at index and the next (the last pairs with the first) at the fraction. */
    T getValueHermite(int index, float s) const
    {
        std::vector<CurveKeyframe<T>> const& keyframes = this->m_keyframes;
        int const lower = 0;
        int const upper = static_cast<int>(keyframes.size()) - 1;
        ORV_ASSERT(lower <= upper);
        int const count = upper + 1;
        std::size_t const i0 = static_cast<std::size_t>((index % count + count) % count);
        std::size_t const i1 = (i0 + 1) % keyframes.size();
        return hermite(keyframes[i0].value, keyframes[i0].tangent, keyframes[i1].value, keyframes[i1].tangent, s);
    }

private:
    T valueAt(Iteration const& at) const { return getValueHermite(at.index, getFraction(at)); }

    void evaluate(float time, StateType& state, bool absolute) const
    {
        if (this->m_keyframes.empty())
            return;
        Iteration const at = this->locate(time);
        T const value = valueAt(at);
        state.m_time = at.time;
        state.m_index = at.index;
        state.m_change = absolute ? value : value - state.m_value;
        state.m_value = value;
    }
};

template <>
char const* TimelineCurve<float>::getType() const;
template <>
char const* TimelineCurve<math::float2>::getType() const;

extern template class TimelineCurve<float>;
extern template class TimelineCurve<math::float2>;

typedef TimelineCurve<float>::StateType CurveFloatState;
typedef TimelineCurve<math::float2>::StateType CurveFloat2State;
} // namespace animation
} // namespace game

#endif
