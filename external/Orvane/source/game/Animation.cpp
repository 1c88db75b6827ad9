/*
 * Plays named actions, each a list of clips, on the entities of the owner's hierarchy. refresh()
 * collects those entities as targets, playAction() gives each the clip that bears its name and
 * looks up a handler for each of the clip's states, update() advances the targets' times, and
 * apply() brings the clips to those times and calls the handlers, which write the values into the
 * entities. Targets must therefore exist before playAction() is called, and a later refresh()
 * drops their clips until an action is played again.
 */
#include <game/Animation.h>
#include <game/AnimatedSprite.h>
#include <game/AnimationSystemComponent.h>
#include <game/Entity.h>
#include <game/EntityHierarchyIterator.h>
#include <game/Transform.h>
#include <game/animation/Clip.h>
#include <game/animation/TimelineCurve.h>
#include <game/animation/TimelineDiscrete.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <math/float2.h>
#include <cmath>
#include <cstddef>
#include <utility>

namespace game
{
namespace
{
typedef std::vector<std::unique_ptr<animation::TimelineBase>> TimelineList;

// One prototype of each kind, made on first use and destroyed at exit.
TimelineList const& timelineFactory()
{
    static TimelineList const s_timelineFactory = [] {
        TimelineList list;
        list.emplace_back(new animation::TimelineCurve<float>());
        list.emplace_back(new animation::TimelineCurve<math::float2>());
        list.emplace_back(new animation::TimelineDiscrete<int>());
        return list;
    }();
    return s_timelineFactory;
}

// Both names must match. The result points into the given list, so it holds only until that list
// changes.
Animation::ApplyHandler const* findHandler(std::vector<Animation::ApplyTarget> const& targets,
                                          std::string const& targetName, std::string const& usage)
{
    for (Animation::ApplyTarget const& target : targets)
    {
        if (target.name != targetName)
            continue;
        for (Animation::ApplyHandler const& h : target.handlers)
        {
            if (h.usage == usage)
                return &h;
        }
    }
    return nullptr;
}
} // namespace

// An action index of -1 means that none has been played yet; seek() does nothing until then.
Animation::Animation()
    : Component(AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION), m_playState(PLAY_NONE), m_currentAction(-1),
      m_manual(false)
{
    addHandler(AnimationSystemComponent::UPDATE, this, &Animation::update);
    // These four are the last resort of findApplyHandler(), used where setApplyHandler() has
    // registered nothing for the usage.
    m_defaultHandlers.push_back(ApplyHandler{"translation", ApplyDelegate(this, &Animation::handleApplyTranslation)});
    m_defaultHandlers.push_back(ApplyHandler{"rotation", ApplyDelegate(this, &Animation::handleApplyRotation)});
    m_defaultHandlers.push_back(ApplyHandler{"scale", ApplyDelegate(this, &Animation::handleApplyScale)});
    m_defaultHandlers.push_back(ApplyHandler{"sprite", ApplyDelegate(this, &Animation::handleApplySprite)});
}

Animation::~Animation()
{
}

// Rebuilds the targets from scratch, without clips or callbacks. The current action and play state
// stay, but nothing moves until playAction() assigns clips again.
void Animation::refresh()
{
    Component::refresh();
    m_targets.clear();
    Entity* const owner = getEntity();
    for (EntityHierarchyIterator it(owner); it; ++it)
    {
        Target target;
        target.entity = *it;
        // The owner holds this component: holding the owner would keep both alive for ever.
        if (*it != owner)
            target.held = *it;
        target.clip = nullptr;
        target.time = 0;
        m_targets.push_back(std::move(target));
    }
}

// Matches the type name against the prototypes and lets the matching one create a new timeline; an
// unknown type gives null. A new kind of timeline needs an entry in timelineFactory() to be found
// here.
std::unique_ptr<animation::TimelineBase> Animation::createTimeline(std::string const& type)
{
    for (std::unique_ptr<animation::TimelineBase> const& prototype : timelineFactory())
    {
        if (type == prototype->getType())
            return prototype->create();
    }
    return nullptr;
}

// An existing name keeps its index and only loses its clips, so indices handed out earlier stay
// valid: adding "walk", "run" and "walk" again returns 0, 1 and 0. A null clip leaves the action
// empty, to be filled with addClip().
int Animation::addAction(std::string const& name, animation::Clip* clip)
{
    ORV_ASSERT(!name.empty());
    int index = findAction(name);
    if (index < 0)
    {
        m_actions.push_back(Action{name, {}});
        index = static_cast<int>(m_actions.size()) - 1;
    }
    else
    {
        m_actions[static_cast<std::size_t>(index)].clips.clear();
    }
    if (clip)
        addClip(index, clip);
    return index;
}

int Animation::findAction(std::string const& name) const
{
    for (std::size_t i = 0; i < m_actions.size(); ++i)
    {
        if (m_actions[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

std::string const& Animation::getActionName(int actionId) const
{
    // As an unsigned number a negative id is out of range too, so the -1 of findAction() is caught
    // here.
    ORV_ASSERT((unsigned)actionId < m_actions.size());
    return m_actions[static_cast<std::size_t>(actionId)].name;
}

// Records the pointer only: the caller keeps the clip alive for as long as an action or target
// refers to it.
void Animation::addClip(int index, animation::Clip* clip)
{
    ORV_ASSERT(clip);
    ORV_ASSERT((unsigned)index < m_actions.size());
    m_actions[static_cast<std::size_t>(index)].clips.push_back(clip);
}

void Animation::addClip(int index, std::unique_ptr<animation::Clip> clip)
{
    ORV_ASSERT(clip);
    ORV_ASSERT((unsigned)index < m_actions.size());
    // Room is made first so that the last push_back cannot fail for lack of memory. Otherwise the
    // action could be left pointing to a clip that was destroyed with the argument.
    m_ownedClips.reserve(m_ownedClips.size() + 1);
    addClip(index, clip.get());
    // The clip stays here even when addAction() empties its action, so a target still using it
    // keeps a valid pointer.
    m_ownedClips.push_back(std::move(clip));
}

animation::Clip* Animation::getActionClip(int actionId, int clipIndex) const
{
    ORV_ASSERT((unsigned)actionId < m_actions.size());
    ORV_ASSERT((unsigned)clipIndex < m_actions[actionId].clips.size());
    return m_actions[static_cast<std::size_t>(actionId)].clips[static_cast<std::size_t>(clipIndex)];
}

int Animation::getActionClipCount(int actionId) const
{
    ORV_ASSERT((unsigned)actionId < m_actions.size());
    return static_cast<int>(m_actions[static_cast<std::size_t>(actionId)].clips.size());
}

// The first clip of that name wins. An entity without a name never gets a clip, not even one whose
// name is empty as well.
animation::Clip* Animation::findActionClip(int index, std::string const& entityName) const
{
    ORV_ASSERT((unsigned)index < m_actions.size());
    if (entityName.empty())
        return nullptr;
    for (animation::Clip* clip : m_actions[static_cast<std::size_t>(index)].clips)
    {
        if (clip->getName() == entityName)
            return clip;
    }
    return nullptr;
}

// Keeps one delegate per pair of target name and usage; setting it again replaces it. The target
// name "default" serves entities without a handler of their own. playAction() stores the delegates
// it finds, so a change made during an action takes effect the next time one is played.
void Animation::setApplyHandler(std::string const& targetName, std::string const& usage,
                                ApplyDelegate const& delegate)
{
    ApplyTarget* target = nullptr;
    for (ApplyTarget& t : m_applyTargets)
    {
        if (t.name == targetName)
        {
            target = &t;
            break;
        }
    }
    if (!target)
    {
        m_applyTargets.push_back(ApplyTarget{targetName, {}});
        // Taken after the push_back, which may move the elements.
        target = &m_applyTargets.back();
    }
    for (ApplyHandler& h : target->handlers)
    {
        if (h.usage == usage)
        {
            h.delegate = delegate;
            return;
        }
    }
    target->handlers.push_back(ApplyHandler{usage, delegate});
}

// Searches from the specific to the general: the entity's own handler, then the "default"
// target's, then the built-in one. An empty delegate that was registered still counts as found and
// ends the search, which switches the usage off for that entity.
Animation::ApplyDelegate Animation::findApplyHandler(std::string const& usage, std::string const& entityName) const
{
    ApplyHandler const* found = findHandler(m_applyTargets, entityName, usage);
    if (!found)
        found = findHandler(m_applyTargets, "default", usage);
    if (!found)
    {
        for (ApplyHandler const& h : m_defaultHandlers)
        {
            if (h.usage == usage)
            {
                found = &h;
                break;
            }
        }
    }
    return found ? found->delegate : ApplyDelegate();
}

void Animation::playAction(std::string const& name)
{
    int const index = findAction(name);
    // An unknown name leaves the action now playing untouched.
    if (index < 0)
        return;
    m_playState = PLAY_PLAYING;
    m_currentAction = index;
    for (Target& target : m_targets)
    {
        ORV_ASSERT(target.entity);
        animation::Clip* const clip = findActionClip(index, target.entity->name());
        // A target the new action has no clip for keeps its previous clip and callbacks.
        if (!clip)
            continue;
        target.clip = clip;
        target.time = 0;
        target.callbacks.clear();
        for (animation::Clip::ActiveState const& s : clip->getStates())
        {
            if (!s.state)
                continue;
            ApplyDelegate const delegate = findApplyHandler(s.name, target.entity->name());
            if (delegate.empty())
            {
                lang::Debug::printf("Animation::playAction( '%s' ) - No ApplyDelegate found for usage '%s'.\n",
                                    name.c_str(), s.name.c_str());
                // Only this state is left out; the clip's other states are still applied.
                continue;
            }
            target.callbacks.push_back(ApplyCallback{delegate, s.state});
        }
    }
    // Shows the start of the action at once, even in manual mode, and also rewinds the clips that
    // targets kept from an earlier action.
    seek(0);
}

void Animation::update(float dt)
{
    if (m_playState == PLAY_PLAYING && m_currentAction >= 0)
    {
        for (Target& target : m_targets)
        {
            // Only the wanted time moves here; the clip itself follows in apply().
            if (target.clip)
                target.time += dt;
        }
    }
    // Runs even when nothing is playing, so the current values are written again on each update.
    // In manual mode the caller has to call apply().
    if (!m_manual)
        apply();
}

void Animation::seek(float time)
{
    if (m_currentAction < 0)
        return;
    for (Target& target : m_targets)
    {
        if (target.clip)
        {
            target.clip->seek(time);
            // With both times equal, apply() does not advance the clip again.
            target.time = time;
        }
    }
    apply();
}

void Animation::apply()
{
    // By index, reading the sizes again, in case a handler changes the targets.
    for (std::size_t i = 0; i < m_targets.size(); ++i)
    {
        Target& target = m_targets[i];
        if (!target.entity || !target.clip)
            continue;
        // The clip is moved by the difference: at 1.0 with a wanted time of 1.25 it gets
        // update(0.25). The time is then read back, so that the target follows wherever the clip
        // actually ended up.
        if (target.clip->getTime() != target.time)
        {
            target.clip->update(target.time - target.clip->getTime());
            target.time = target.clip->getTime();
        }
        // Each pass looks the target up anew, since a handler may have shrunk or moved the list
        // and left the reference above dangling.
        for (std::size_t k = 0; i < m_targets.size() && k < m_targets[i].callbacks.size(); ++k)
        {
            // A copy, so that the delegate being called survives a handler that clears the
            // callbacks.
            ApplyCallback const callback = m_targets[i].callbacks[k];
            callback.delegate(m_targets[i].entity, callback.state);
        }
    }
}

// Sets x and y in the matrix's fourth column and leaves the rest alone. A state of another type is
// ignored, as in the other handlers.
void Animation::handleApplyTranslation(Entity* entity, animation::StateBase* state)
{
    auto const* s = dynamic_cast<animation::CurveFloat2State const*>(state);
    if (!s)
        return;
    Transform transform = entity->getTransform();
    transform.matrix().m[0][3] = s->getValue().x;
    transform.matrix().m[1][3] = s->getValue().y;
    entity->setTransform(transform);
}

// The angle is in radians. The upper-left 2x2 part is overwritten with unit columns, which removes
// any scale in it, so a clip with both needs its scale state after its rotation state.
void Animation::handleApplyRotation(Entity* entity, animation::StateBase* state)
{
    auto const* s = dynamic_cast<animation::CurveFloatState const*>(state);
    if (!s)
        return;
    float const c = std::cos(s->getValue());
    float const n = std::sin(s->getValue());
    Transform transform = entity->getTransform();
    float(&m)[3][4] = transform.matrix().m;
    m[0][0] = c;
    m[0][1] = -n;
    m[1][0] = n;
    m[1][1] = c;
    entity->setTransform(transform);
}

void Animation::handleApplyScale(Entity* entity, animation::StateBase* state)
{
    auto const* s = dynamic_cast<animation::CurveFloat2State const*>(state);
    if (!s)
        return;
    Transform transform = entity->getTransform();
    float(&m)[3][4] = transform.matrix().m;
    // The columns are brought to unit length before scaling, so the value replaces the old scale
    // instead of multiplying it on every frame, and the rotation is kept. A column (0, 2) with a
    // value of 3 becomes (0, 3), not (0, 6).
    math::float2 const x = math::normalize0(math::float2(m[0][0], m[1][0])) * s->getValue().x;
    math::float2 const y = math::normalize0(math::float2(m[0][1], m[1][1])) * s->getValue().y;
    m[0][0] = x.x;
    m[1][0] = x.y;
    m[0][1] = y.x;
    m[1][1] = y.y;
    entity->setTransform(transform);
}

void Animation::handleApplySprite(Entity* entity, animation::StateBase* state)
{
    auto const* s = dynamic_cast<animation::DataIntState const*>(state);
    AnimatedSprite* const sprite = entity->getComponent<AnimatedSprite>();
    if (!s || !sprite)
        return;
    // The frame comes from animation data: one the sprite lacks is skipped, not fatal.
    int const frame = s->getValue();
    // Tested before getFrame(), which asserts the range: with four frames, 0 to 3 pass.
    if (frame < 0 || frame >= sprite->getFrameCount())
        return;
    sprite->setSprite(sprite->getFrame(frame));
}
} // namespace game
