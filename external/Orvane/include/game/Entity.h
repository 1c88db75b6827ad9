#ifndef GAME_ENTITY_H
#define GAME_ENTITY_H

#include <game/Component.h>
#include <game/Transform.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <string>
#include <vector>

namespace game
{
/**
 * A named node of the scene tree with a local transform, a cached world transform and a list
 * of components. A parent holds its first child and each child its next sibling, so a parent
 * keeps all its children alive; the parent and previous-sibling links are plain pointers.
 */
class Entity : public lang::Object
{
public:
    /** A root without children or components, with identity 2D transforms. */
    explicit Entity(std::string const& name);
    /**
     * Makes the children roots (releasing them) and detaches every component from its system
     * before releasing it, so that no system keeps a component whose entity is gone.
     */
    ~Entity() override;

    std::string const& name() const { return m_name; }
    void setName(std::string const& name) { m_name = name; }
    Entity* parent() const { return m_parent; }
    Entity* firstChild() const { return m_firstChild; }
    Entity* nextSibling() const { return m_next; }
    Entity* previousSibling() const { return m_previous; }

    /** child->setParent(this, before); a null child is a fatal assertion. */
    void addChild(Entity* child, Entity* before = nullptr);
    /**
     * Moves this entity under parent, just before the child before, or last when before is
     * null, then refreshes this entity's own components. A null parent, a parent inside this
     * subtree, this entity itself, or a before that is not a child of parent are fatal
     * assertions. Placing an entity before itself leaves it where it is.
     */
    void setParent(Entity* parent, Entity* before = nullptr);
    /** Makes this entity a root; its components keep their systems. */
    void detachFromParent();
    /** True when e is an ancestor of this entity. */
    bool hasAsParent(Entity const* e) const;

    /** Appends the component (holding it) and attaches it; it is not refreshed. */
    void addComponent(Component* component);
    /** Detaches the component, then removes every entry equal to it. */
    void removeComponent(Component* component);
    /** refresh() on each of this entity's own components, in order. */
    void refreshComponents();
    std::vector<lang::Ptr<Component>> const& components() const { return m_components; }

    /** The first component, in order added, that is a T; null if none. */
    template <class T>
    T* getComponent() const
    {
        for (lang::Ptr<Component> const& c : m_components)
        {
            if (T* found = dynamic_cast<T*>(c.ptr()))
                return found;
        }
        return nullptr;
    }

    Transform const& getTransform() const { return m_transform; }
    /** Replaces the local transform and marks the world transforms of the subtree stale. */
    void setTransform(Transform const& transform);
    /** The parent's world transform composed with the local one, recomputed when stale. */
    Transform const& getWorldTransform() const;

    /** The first component, in order added, with a handler for the id; null if none. */
    Component* getHandlerComponent(std::uint32_t id) const;
    /** This entity or its nearest ancestor that has a component with a handler for the id. */
    Entity* findEntityWithHandler(std::uint32_t id);

    /**
     * Sends a message to this entity's components in the order added (not to its children).
     * The handlers' argument types must be Args exactly.
     */
    template <class... Args>
    void call(std::uint32_t id, Args... args)
    {
        detail::callComponents<Args...>(m_components, id, args...);
    }

private:
    std::string m_name;
    Entity* m_parent;
    lang::Ptr<Entity> m_firstChild;
    lang::Ptr<Entity> m_next;
    Entity* m_previous;
    Transform m_transform;
    mutable Transform m_worldTransform;
    mutable bool m_stale;
    std::vector<lang::Ptr<Component>> m_components;

    void markSubtreeStale();
    /** Recomputes the world transform from a parent whose own is up to date. */
    void updateWorldTransform() const;

    Entity(Entity const&) = delete;
    Entity& operator=(Entity const&) = delete;
};
} // namespace game

#endif
