#include <game/AnimationSystemComponent.h>

namespace game
{
AnimationSystemComponent::AnimationSystemComponent()
{
    // Through the base's virtual update, resolved on this object at every call.
    addHandler(SYSTEM_UPDATE_ANIMATION, this, &SystemComponent::update);
}

void AnimationSystemComponent::update(float dt)
{
    detail::callComponents<float>(m_components, UPDATE, dt);
}
} // namespace game
