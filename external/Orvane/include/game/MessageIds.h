#ifndef GAME_MESSAGEIDS_H
#define GAME_MESSAGEIDS_H

#include <cstdint>

namespace game
{
/**
 * The message ids whose values are fixed. They are constants rather than values handed out
 * during static initialisation, so they never depend on the order in which the program's
 * files are initialised; Component::GUID hands out the ids after them.
 */
namespace MessageIds
{
constexpr std::uint32_t NONE = 0;
constexpr std::uint32_t TILEOBJECT_DRAW = 1;
constexpr std::uint32_t TILEOBJECT_GET_TILEOBJECT = 2;
constexpr std::uint32_t TILEOBJECT_GET_ORIGINAL_TRANSFORM = 3;
constexpr std::uint32_t TILEOBJECT_GET_VISIBILITY = 4;
constexpr std::uint32_t TILEOBJECTPRIMITIVE_GET_RENDEROBJECT = 5;
constexpr std::uint32_t ANIMATION_UPDATE = 6;
constexpr std::uint32_t SYSTEM_UPDATE_ANIMATION = 7;
constexpr std::uint32_t GRAPHICS_RENDER = 8;
constexpr std::uint32_t SYSTEM_RENDER = 9;
constexpr std::uint32_t SPRITE_RENDER = 10;
/** The first id that Component::GUID hands out. */
constexpr std::uint32_t FIRST_FREE = 11;
} // namespace MessageIds
} // namespace game

#endif
