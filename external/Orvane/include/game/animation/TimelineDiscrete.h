#ifndef GAME_ANIMATION_TIMELINEDISCRETE_H
#define GAME_ANIMATION_TIMELINEDISCRETE_H

#include <game/animation/State.h>
#include <game/animation/Timeline.h>
#include <cstddef>

namespace game
{
namespace animation
{
/** A key of a step timeline: the value from the time on. */
template <class T>
struct DiscreteKeyframe
{
    float time;
    T value;
};

/** Values that hold from one key to the next. Built for int ("DataInt"): sprite frame indices. */
template <class T>
class TimelineDiscrete : public Timeline<T, DiscreteKeyframe<T>, TimelineDiscrete<T>>
{
public:
    typedef State<T, TimelineDiscrete<T>> StateType;

    char const* getName() const override { return "<timeline_discrete_name_not_set>"; }
    char const* getType() const override;

    /** The value of the key at or before the time; 0 without keys. */
    T get(float time) const
    {
        if (this->m_keyframes.empty())
            return T();
        return valueAt(this->locate(time));
    }

    /** Without keys, the state becomes time 0, index 0, value and change 0. */
    void set(float time, StateType& state) const
    {
        if (this->m_keyframes.empty())
        {
            state.m_time = 0;
            state.m_index = 0;
            state.m_value = T();
            state.m_change = T();
            return;
        }
        evaluate(time, state);
    }

    /** The value of the key at or before the time is both the state's value and its change. */
    void seek(float time, StateType& state) const
    {
        if (!this->m_keyframes.empty())
            evaluate(time, state);
    }

    /** seek at the state's time plus dt. */
    void update(float dt, StateType& state) const
    {
        if (!this->m_keyframes.empty())
            evaluate(state.m_time + dt, state);
    }

private:
    T const& valueAt(Iteration const& at) const { return this->m_keyframes[static_cast<std::size_t>(at.index)].value; }

    void evaluate(float time, StateType& state) const
    {
        Iteration const at = this->locate(time);
        state.m_time = at.time;
        state.m_index = at.index;
        state.m_value = valueAt(at);
        state.m_change = state.m_value;
    }
};

template <>
char const* TimelineDiscrete<int>::getType() const;

extern template class TimelineDiscrete<int>;

typedef TimelineDiscrete<int>::StateType DataIntState;
} // namespace animation
} // namespace game

#endif
