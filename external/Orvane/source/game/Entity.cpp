#include <game/Entity.h>
#include <lang/Assert.h>
#include <cstddef>

namespace game
{
Entity::Entity(std::string const& name) : m_name(name), m_parent(nullptr), m_previous(nullptr), m_stale(true)
{
}

Entity::~Entity()
{
    // A parent holds its children, so an entity being destroyed is a root already.
    ORV_ASSERT(!m_parent);
    while (m_firstChild)
        m_firstChild->detachFromParent();
    for (lang::Ptr<Component> const& c : m_components)
        c->detach(this);
}

void Entity::addChild(Entity* child, Entity* before)
{
    ORV_ASSERT(child);
    child->setParent(this, before);
}

void Entity::setParent(Entity* parent, Entity* before)
{
    ORV_ASSERT(parent);
    ORV_ASSERT(!parent->hasAsParent(this));
    ORV_ASSERT(parent != this);
    ORV_ASSERT(!before || before->m_parent == parent);

    lang::Ptr<Entity> const self(this);
    // Before itself means where it is now: the place in front of its next sibling.
    if (before == this)
        before = m_next;
    detachFromParent();
    markSubtreeStale();

    m_parent = parent;
    if (before)
    {
        Entity* const previous = before->m_previous;
        m_next = before;
        m_previous = previous;
        if (previous)
            previous->m_next = this;
        else
            parent->m_firstChild = this;
        before->m_previous = this;
    }
    else if (!parent->m_firstChild)
    {
        parent->m_firstChild = this;
    }
    else
    {
        Entity* last = parent->m_firstChild;
        while (last->m_next)
            last = last->m_next;
        last->m_next = this;
        m_previous = last;
    }
    refreshComponents();
}

void Entity::detachFromParent()
{
    if (!m_parent)
        return;
    lang::Ptr<Entity> const self(this);
    if (m_parent->m_firstChild == this)
    {
        ORV_ASSERT(!m_previous);
        m_parent->m_firstChild = m_next;
        if (m_next)
            m_next->m_previous = nullptr;
    }
    else
    {
        ORV_ASSERT(m_previous);
        m_previous->m_next = m_next;
        if (m_next)
            m_next->m_previous = m_previous;
    }
    m_parent = nullptr;
    m_next = nullptr;
    m_previous = nullptr;
    markSubtreeStale();
}

bool Entity::hasAsParent(Entity const* e) const
{
    for (Entity const* p = m_parent; p; p = p->m_parent)
    {
        if (p == e)
            return true;
    }
    return false;
}

void Entity::addComponent(Component* component)
{
    m_components.push_back(component);
    component->attach(this);
}

void Entity::removeComponent(Component* component)
{
    lang::Ptr<Component> const held(component);
    component->detach(this);
    for (std::size_t i = m_components.size(); i-- > 0;)
    {
        if (m_components[i] == component)
            m_components.erase(m_components.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Entity::refreshComponents()
{
    for (std::size_t i = 0; i < m_components.size(); ++i)
    {
        lang::Ptr<Component> const c = m_components[i];
        c->refresh();
    }
}

void Entity::setTransform(Transform const& transform)
{
    m_transform = transform;
    markSubtreeStale();
}

Transform const& Entity::getWorldTransform() const
{
    // Stale entities form an unbroken run up from here: marking covers whole subtrees and an
    // entity is only brought up to date after its ancestors. Each pass climbs to the run's top,
    // remembering the last links below it, and updates those from the top down: no allocation
    // on this per-frame path, and no recursion however deep the tree.
    std::size_t const KEPT = 32;
    Entity const* below[KEPT];
    while (m_stale)
    {
        std::size_t climbed = 0;
        Entity const* top = this;
        while (top->m_parent && top->m_parent->m_stale)
        {
            below[climbed++ % KEPT] = top;
            top = top->m_parent;
        }
        top->updateWorldTransform();
        for (std::size_t i = 0; i < climbed && i < KEPT; ++i)
            below[(climbed - 1 - i) % KEPT]->updateWorldTransform();
    }
    return m_worldTransform;
}

void Entity::updateWorldTransform() const
{
    if (m_parent)
        m_worldTransform = m_parent->m_worldTransform.transform(m_transform);
    else
        m_worldTransform = m_transform;
    m_stale = false;
}

Component* Entity::getHandlerComponent(std::uint32_t id) const
{
    for (lang::Ptr<Component> const& c : m_components)
    {
        if (c->hasHandler(id))
            return c;
    }
    return nullptr;
}

Entity* Entity::findEntityWithHandler(std::uint32_t id)
{
    for (Entity* e = this; e; e = e->m_parent)
    {
        if (e->getHandlerComponent(id))
            return e;
    }
    return nullptr;
}

void Entity::markSubtreeStale()
{
    Entity* e = this;
    while (e)
    {
        e->m_stale = true;
        if (e->m_firstChild)
        {
            e = e->m_firstChild;
            continue;
        }
        while (e != this && !e->m_next)
            e = e->m_parent;
        e = e == this ? nullptr : e->m_next.ptr();
    }
}
} // namespace game
