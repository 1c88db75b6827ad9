#ifndef GAME_ANIMATION_STATE_H
#define GAME_ANIMATION_STATE_H

#include <game/animation/StateBase.h>
#include <lang/Assert.h>

namespace game
{
namespace animation
{
/** A cursor on a timeline of the kind Kind, whose values are T; the timeline writes into it. */
template <class T, class Kind>
class State : public StateBase
{
public:
    typedef T Value;
    typedef Kind TimelineType;

    State() : m_time(0), m_index(0), m_value(), m_change(), m_timeline(nullptr) {}

    char const* getName() const override { return timeline()->getName(); }
    char const* getType() const override { return timeline()->getType(); }
    float getDuration() const override { return timeline()->getDuration(); }
    void set(float time) override { timeline()->set(time, *this); }
    void seek(float time) override { timeline()->seek(time, *this); }
    void update(float dt) override { timeline()->update(dt, *this); }
    TimelineBase const* getTimeline() const override { return m_timeline; }

    /** Stores the timeline (null is a fatal assertion) and evaluates it at time 0. */
    void setTimeline(Kind const* timeline_)
    {
        ORV_ASSERT(timeline_);
        m_timeline = timeline_;
        set(0);
    }

    /** The wrapped time of the last evaluation. */
    float getTime() const { return m_time; }
    int getIndex() const { return m_index; }
    T const& getValue() const { return m_value; }
    T const& getChange() const { return m_change; }

private:
    friend Kind;

    float m_time;
    int m_index;
    T m_value;
    T m_change;
    Kind const* m_timeline;

    Kind const* timeline() const
    {
        ORV_ASSERT(m_timeline);
        return m_timeline;
    }
};
} // namespace animation
} // namespace game

#endif
