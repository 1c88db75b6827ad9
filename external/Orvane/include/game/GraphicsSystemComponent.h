#ifndef GAME_GRAPHICSSYSTEMCOMPONENT_H
#define GAME_GRAPHICSSYSTEMCOMPONENT_H

#include <game/MessageIds.h>
#include <cstdint>

namespace game
{
/** The ids of the graphics system; no component answers them yet. */
class GraphicsSystemComponent
{
public:
    static constexpr std::uint32_t RENDER = MessageIds::GRAPHICS_RENDER;
    static constexpr std::uint32_t SYSTEM_RENDER = MessageIds::SYSTEM_RENDER;
};
} // namespace game

#endif
