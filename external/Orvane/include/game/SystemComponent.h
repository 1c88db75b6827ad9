#ifndef GAME_SYSTEMCOMPONENT_H
#define GAME_SYSTEMCOMPONENT_H

#include <game/Component.h>
#include <lang/Ptr.h>
#include <vector>

namespace gr
{
class Context;
}

namespace game
{
/**
 * A component that manages the components below its entity that name its id as their
 * system, and drives them every frame. It holds them; destroying it leaves them without a
 * system.
 */
class SystemComponent : public Component
{
public:
    SystemComponent();
    ~SystemComponent() override;

    /** Appends the component, holding it. */
    virtual void add(Component* component);
    /** Removes every entry equal to the component. */
    virtual void remove(Component* component);
    /** Nothing in the base. */
    virtual void update(float dt);
    /** Nothing in the base. */
    virtual void render(gr::Context* context);

    /** The managed components in the order added. */
    std::vector<lang::Ptr<Component>> const& getComponents() const { return m_components; }

protected:
    std::vector<lang::Ptr<Component>> m_components;
};
} // namespace game

#endif
