/*
 * Plays a set of named states together by passing each change of time to them in the order they
 * were added. The typed add overloads wrap a timeline in a new state and end in add(name, state,
 * owned), which links the state to the clip. The overload taking a unique_ptr also stores the
 * timeline in m_timelines, since states hold only plain pointers to it.
 */
#include <game/animation/Clip.h>
#include <game/animation/StateBase.h>
#include <lang/Assert.h>
#include <utility>

namespace game
{
namespace animation
{
Clip::Clip() : m_time(0)
{
}

Clip::Clip(std::string const& name) : m_time(0), m_name(name)
{
}

// Borrowed states outlive the clip, so clearing their back pointer lets them be added to another
// one.
Clip::~Clip()
{
    for (ActiveState const& s : m_states)
    {
        if (s.owned)
            delete s.state;
        else
            s.state->m_clip = nullptr;
    }
}

void Clip::set(float time)
{
    m_time = time;
    for (ActiveState const& s : m_states)
        s.state->set(time);
}

void Clip::seek(float time)
{
    m_time = time;
    for (ActiveState const& s : m_states)
        s.state->seek(time);
}

void Clip::update(float dt)
{
    m_time += dt;
    for (ActiveState const& s : m_states)
        s.state->update(dt);
}

// The false result makes addState build a new state; on true it would look up an existing one by
// name instead.
bool Clip::setTimeline(std::string const&, TimelineBase const*)
{
    return false;
}

TimelineBase const* Clip::findTimeline(std::string const& name) const
{
    StateBase const* const state = findState(name);
    return state ? state->getTimeline() : nullptr;
}

// Names are not checked for duplicates when added, so the state added first wins.
StateBase* Clip::findState(std::string const& name) const
{
    for (ActiveState const& s : m_states)
    {
        if (s.name == name)
            return s.state;
    }
    return nullptr;
}

template <class Kind>
StateBase* Clip::addState(std::string const& name, Kind const* timeline)
{
    if (setTimeline(name, timeline))
        return findState(name);
    // The unique_ptr frees the state if add refuses it or throws; release then leaves deletion to
    // the clip's destructor.
    std::unique_ptr<typename Kind::StateType> state(new typename Kind::StateType());
    state->setTimeline(timeline);
    if (!add(name, state.get(), true))
        return nullptr;
    return state.release();
}

StateBase* Clip::add(std::string const& name, TimelineCurve<float> const* timeline)
{
    return addState(name, timeline);
}

StateBase* Clip::add(std::string const& name, TimelineCurve<math::float2> const* timeline)
{
    return addState(name, timeline);
}

StateBase* Clip::add(std::string const& name, TimelineDiscrete<int> const* timeline)
{
    return addState(name, timeline);
}

// A null timeline or an unsupported type matches no cast, so the result is null and the timeline
// is destroyed on return.
StateBase* Clip::add(std::string const& name, std::unique_ptr<TimelineBase> timeline)
{
    // Room first, so that a state never outlives a timeline that failed to be stored.
    m_timelines.reserve(m_timelines.size() + 1);
    StateBase* state = nullptr;
    if (auto const* curve = dynamic_cast<TimelineCurve<float> const*>(timeline.get()))
        state = add(name, curve);
    else if (auto const* curve2 = dynamic_cast<TimelineCurve<math::float2> const*>(timeline.get()))
        state = add(name, curve2);
    else if (auto const* discrete = dynamic_cast<TimelineDiscrete<int> const*>(timeline.get()))
        state = add(name, discrete);
    if (state)
        m_timelines.push_back(std::move(timeline));
    return state;
}

// A state belongs to one clip at a time. The back pointer is set only after push_back, so a failed
// allocation leaves the state unattached.
bool Clip::add(std::string const& name, StateBase* state, bool owned)
{
    if (!state || state->m_clip)
        return false;
    m_states.push_back(ActiveState{name, state, owned});
    state->m_clip = this;
    return true;
}

// Appends to whatever the destination already holds. Each timeline is copied and owned by the
// destination, states without a timeline are skipped, and the current time is not carried over.
void Clip::clone(Clip& destination) const
{
    destination.setName(m_name);
    for (ActiveState const& s : m_states)
    {
        ORV_ASSERT(s.state);
        TimelineBase const* const timeline = s.state->getTimeline();
        if (timeline)
            destination.add(s.name, timeline->clone());
    }
}
} // namespace animation
} // namespace game
