/*
 * Keeps references to the components that belong to a system and clears their back pointers when
 * it is destroyed.
 */
#include <game/SystemComponent.h>

namespace game
{
SystemComponent::SystemComponent() : Component(SYSTEM_NONE)
{
}

SystemComponent::~SystemComponent()
{
    // Components whose subtree left this system's entity may outlive it.
    for (lang::Ptr<Component> const& c : m_components)
    {
        if (c->m_system == this)
            c->m_system = nullptr;
    }
}

void SystemComponent::add(Component* component)
{
    m_components.push_back(component);
}

// Walks backwards so that an erase shifts only entries already visited. The loop goes on after a
// match, so a component added twice is removed twice.
void SystemComponent::remove(Component* component)
{
    for (std::size_t i = m_components.size(); i-- > 0;)
    {
        if (m_components[i] == component)
            m_components.erase(m_components.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SystemComponent::update(float)
{
}

void SystemComponent::render(gr::Context*)
{
}
} // namespace game
