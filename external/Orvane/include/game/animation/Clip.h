#ifndef GAME_ANIMATION_CLIP_H
#define GAME_ANIMATION_CLIP_H

#include <game/animation/TimelineCurve.h>
#include <game/animation/TimelineDiscrete.h>
#include <math/float2.h>
#include <memory>
#include <string>
#include <vector>

namespace game
{
namespace animation
{
class StateBase;
class TimelineBase;

/**
 * A named set of states, each under a usage name ("translation", "rotation", "scale",
 * "sprite"), advanced together. The clip deletes the states it made or was given to own, and
 * the timelines it was given to own; a borrowed timeline or state must outlive the clip.
 */
class Clip
{
public:
    struct ActiveState
    {
        std::string name;
        StateBase* state;
        /** The clip deletes the state. */
        bool owned;
    };

    Clip();
    explicit Clip(std::string const& name);
    virtual ~Clip();

    /** The clip's time and every state's become the time; the states' changes are their values. */
    virtual void set(float time);
    /** The clip's time and every state's become the time. */
    virtual void seek(float time);
    /** The clip's time and every state's advance by dt. */
    virtual void update(float dt);
    /** Replacing a timeline in place is not supported: always false, so add makes a new state. */
    virtual bool setTimeline(std::string const& name, TimelineBase const* timeline);
    /** The timeline of the first state under the usage name; null if none. */
    virtual TimelineBase const* findTimeline(std::string const& name) const;
    /** The first state added under the usage name; null if none. */
    virtual StateBase* findState(std::string const& name) const;

    /**
     * A new state on the timeline (which the clip borrows), evaluated at time 0 and added
     * under the usage name; the clip owns the state.
     */
    StateBase* add(std::string const& name, TimelineCurve<float> const* timeline);
    StateBase* add(std::string const& name, TimelineCurve<math::float2> const* timeline);
    StateBase* add(std::string const& name, TimelineDiscrete<int> const* timeline);
    /**
     * Like the add of the timeline's kind, and the clip owns the timeline too. A timeline of
     * another kind is not added (and is deleted): the result is null then.
     */
    StateBase* add(std::string const& name, std::unique_ptr<TimelineBase> timeline);
    /**
     * Appends the state under the usage name, owned by the clip when owned is true. A null
     * state or one that belongs to a clip already is not added: false, and the caller keeps it.
     */
    bool add(std::string const& name, StateBase* state, bool owned);

    /**
     * Gives the destination this clip's name and, for every state, a copy of its timeline
     * (owned by the destination) under the same usage name.
     */
    void clone(Clip& destination) const;

    std::string const& getName() const { return m_name; }
    void setName(std::string const& name) { m_name = name; }
    float getTime() const { return m_time; }
    std::vector<ActiveState> const& getStates() const { return m_states; }

private:
    float m_time;
    std::vector<ActiveState> m_states;
    std::string m_name;
    std::vector<std::unique_ptr<TimelineBase>> m_timelines;

    template <class Kind>
    StateBase* addState(std::string const& name, Kind const* timeline);

    Clip(Clip const&) = delete;
    Clip& operator=(Clip const&) = delete;
};
} // namespace animation
} // namespace game

#endif
