#ifndef GAME_ANIMATION_H
#define GAME_ANIMATION_H

#include <game/Component.h>
#include <game/Delegate.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace game
{
class Entity;

namespace animation
{
class Clip;
class StateBase;
class TimelineBase;
} // namespace animation

/**
 * Plays keyframe clips on its entity and the entity's whole subtree. An action is a list of
 * clips, one per target entity, matched by the entity's name; playing it binds each state of a
 * matching clip to the apply handler of the state's usage name, and applying writes the
 * states' values into the entities. The animation system advances it every frame; a manual
 * animation only advances its times then, and its owner calls apply.
 */
class Animation : public Component
{
public:
    /** Writes a state's value into the target entity. */
    typedef Delegate<Entity*, animation::StateBase*> ApplyDelegate;

    struct ApplyHandler
    {
        std::string usage;
        ApplyDelegate delegate;
    };

    /** The handlers for the entities of one name; "default" stands for every entity. */
    struct ApplyTarget
    {
        std::string name;
        std::vector<ApplyHandler> handlers;
    };

    struct Action
    {
        std::string name;
        std::vector<animation::Clip*> clips;
    };

    struct ApplyCallback
    {
        ApplyDelegate delegate;
        animation::StateBase* state;
    };

    struct Target
    {
        Entity* entity;
        /** Holds the entities below the owner, so that one removed before the next refresh stays valid. */
        lang::Ptr<Entity> held;
        animation::Clip* clip;
        float time;
        std::vector<ApplyCallback> callbacks;
    };

    enum PlayState : std::int32_t
    {
        PLAY_NONE = 0,
        PLAY_STOPPED = 1,
        PLAY_PLAYING = 2,
    };

    /** No actions or targets, not playing, not manual; the four default handlers. */
    Animation();
    /** Deletes the clips it was given to own. */
    ~Animation() override;

    char const* name() const override { return "Animation"; }

    /**
     * Joins the animation system, then makes one target, without a clip, of every entity of
     * the owner's subtree (the owner first). Bindings of earlier plays are dropped.
     */
    void refresh() override;

    /** A new empty timeline of the type named ("CurveFloat", "CurveFloat2", "DataInt"); null for any other name. */
    static std::unique_ptr<animation::TimelineBase> createTimeline(std::string const& type);

    /**
     * The index of the action of that name, appended when new; an existing action keeps its
     * place and loses its clips. A non-null clip is then added (borrowed). An empty name is a
     * fatal assertion.
     */
    int addAction(std::string const& name, animation::Clip* clip = nullptr);
    /** The index of the first action of that name, or -1. */
    int findAction(std::string const& name) const;
    int getActionCount() const { return static_cast<int>(m_actions.size()); }
    std::string const& getActionName(int actionId) const;
    /** Appends a borrowed clip, which must outlive this animation's use of it. */
    void addClip(int index, animation::Clip* clip);
    /** Appends a clip that this animation owns from now on. */
    void addClip(int index, std::unique_ptr<animation::Clip> clip);
    animation::Clip* getActionClip(int actionId, int clipIndex) const;
    int getActionClipCount(int actionId) const;
    /** The action's first clip named like the entity; null for an empty name or no match. */
    animation::Clip* findActionClip(int index, std::string const& entityName) const;

    /** In the apply target of that name (appended when missing), replaces or appends the usage's handler. */
    void setApplyHandler(std::string const& targetName, std::string const& usage, ApplyDelegate const& delegate);
    /**
     * The handler of the usage for an entity of that name: from the apply target of the name,
     * else from "default", else the built-in one; empty when none has it.
     */
    ApplyDelegate findApplyHandler(std::string const& usage, std::string const& entityName) const;

    /**
     * Plays the action from time 0: every target named in it takes its clip and binds the
     * clip's states to their handlers (a usage without one is logged and skipped); the others
     * keep what they had. An unknown name changes nothing.
     */
    void playAction(std::string const& name);
    /** The stopped state: update no longer advances, apply still writes. */
    void stop() { m_playState = PLAY_STOPPED; }
    /** While playing, advances the targets' times; then applies unless manual. */
    void update(float dt);
    /** Moves every bound clip to the time and applies; nothing before an action was played. */
    void seek(float time);
    /** Brings every bound clip to its target's time and calls the target's handlers in the clip's state order. */
    void apply();

    PlayState getPlayState() const { return m_playState; }
    int getCurrentAction() const { return m_currentAction; }
    bool isManual() const { return m_manual; }
    void setManual(bool manual) { m_manual = manual; }
    std::vector<Target> const& getTargets() const { return m_targets; }

    /** m03, m13 from a "CurveFloat2" state. */
    void handleApplyTranslation(Entity* entity, animation::StateBase* state);
    /** The 2D linear part becomes the rotation by a "CurveFloat" state's radians; a scale is lost. */
    void handleApplyRotation(Entity* entity, animation::StateBase* state);
    /** The first two columns keep their directions and take the lengths of a "CurveFloat2" state. */
    void handleApplyScale(Entity* entity, animation::StateBase* state);
    /** The entity's first AnimatedSprite shows the frame of a "DataInt" state; a frame it lacks is skipped. */
    void handleApplySprite(Entity* entity, animation::StateBase* state);

private:
    std::vector<ApplyHandler> m_defaultHandlers;
    std::vector<ApplyTarget> m_applyTargets;
    std::vector<Action> m_actions;
    std::vector<Target> m_targets;
    PlayState m_playState;
    int m_currentAction;
    bool m_manual;
    std::vector<std::unique_ptr<animation::Clip>> m_ownedClips;
};
} // namespace game

#endif
