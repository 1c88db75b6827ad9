/*
 * Ties a component to its entity and registers it with the nearest system, on that entity or an
 * ancestor, that handles its system id. detach undoes both, and refresh can be called repeatedly,
 * since a registered component returns at once.
 */
#include <game/Component.h>
#include <game/Entity.h>
#include <game/SystemComponent.h>
#include <lang/Assert.h>

namespace game
{
Component::Component(std::uint32_t systemId) : m_entity(nullptr), m_system(nullptr), m_systemId(systemId)
{
}

Component::~Component()
{
}

void Component::attach(Entity* entity)
{
    m_entity = entity;
}

void Component::detach(Entity*)
{
    if (m_system)
    {
        // The system may hold the last reference to this component.
        lang::Ptr<Component> const self(this);
        m_system->remove(this);
        m_system = nullptr;
    }
    m_entity = nullptr;
}

void Component::refresh()
{
    if (m_systemId == SYSTEM_NONE || m_system)
        return;
    Entity* const e = m_entity ? m_entity->findEntityWithHandler(m_systemId) : nullptr;
    ORV_ASSERT(e && "No proper SystemComponent found!");
    SystemComponent* const system = dynamic_cast<SystemComponent*>(e->getHandlerComponent(m_systemId));
    ORV_ASSERT(system && "No proper SystemComponent found!");
    m_system = system;
    system->add(this);
}

std::uint32_t Component::GUID()
{
    static std::uint32_t guid = MessageIds::FIRST_FREE;
    return guid++;
}

namespace detail
{
// Tells a loop where to go on after current ran and may have changed the list. In A, B, C with B
// at index 1, removing A moves B to 0 and gives 1; removing B itself also gives 1, as C has slid
// into its place.
std::size_t nextComponentIndex(std::vector<lang::Ptr<Component>> const& list, std::size_t index,
                               Component const* current)
{
    if (index < list.size() && list[index] == current)
        return index + 1;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i] == current)
            return i + 1;
    }
    return index;
}
} // namespace detail
} // namespace game
