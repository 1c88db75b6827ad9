#ifndef GAME_ANIMATIONSYSTEMCOMPONENT_H
#define GAME_ANIMATIONSYSTEMCOMPONENT_H

#include <game/SystemComponent.h>
#include <cstdint>

namespace game
{
/**
 * The system of the animation components. Sending SYSTEM_UPDATE_ANIMATION with the frame
 * time to its entity calls update, which sends UPDATE with that time to every managed
 * component in the order added.
 */
class AnimationSystemComponent : public SystemComponent
{
public:
    /** Sent to the managed components with the frame time (float). */
    static constexpr std::uint32_t UPDATE = MessageIds::ANIMATION_UPDATE;
    /** The system's own id: its handler of the frame time (float), and the managed components' system id. */
    static constexpr std::uint32_t SYSTEM_UPDATE_ANIMATION = MessageIds::SYSTEM_UPDATE_ANIMATION;

    AnimationSystemComponent();

    char const* name() const override { return "AnimationSystemComponent"; }
    void update(float dt) override;
};
} // namespace game

#endif
