#ifndef GAME_ANIMATION_STATEBASE_H
#define GAME_ANIMATION_STATEBASE_H

namespace game
{
namespace animation
{
class Clip;
class TimelineBase;

/** One playback cursor on one timeline: its time, key index, value and the value's change. */
class StateBase
{
public:
    StateBase() : m_clip(nullptr) {}
    virtual ~StateBase();

    /** The timeline's; every operation of a state without a timeline is a fatal assertion. */
    virtual char const* getName() const = 0;
    virtual char const* getType() const = 0;
    virtual float getDuration() const = 0;
    /** Evaluates at the time; the change is the value itself. */
    virtual void set(float time) = 0;
    /** Evaluates at the time; the change is the new value minus the old. */
    virtual void seek(float time) = 0;
    /** Evaluates at the state's time plus dt; the change is the new value minus the old. */
    virtual void update(float dt) = 0;
    virtual TimelineBase const* getTimeline() const = 0;

    /** The clip that the state belongs to; null until added to one. */
    Clip* getClip() const { return m_clip; }

private:
    friend class Clip;

    Clip* m_clip;

    StateBase(StateBase const&) = delete;
    StateBase& operator=(StateBase const&) = delete;
};
} // namespace animation
} // namespace game

#endif
