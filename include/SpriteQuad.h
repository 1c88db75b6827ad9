#ifndef SPRITEQUAD_H
#define SPRITEQUAD_H

#include <game/Anchor.h>
#include <math/float2.h>

namespace game
{
class Sprite;
}

/**
 * The corners (top-left, top-right, bottom-left, bottom-right) of the sprite's quad placed so
 * that the point the anchor names lies at the origin. Halves are the integer halves of the
 * sprite's size, so a centred sprite of odd size is one unit smaller; an anchor value outside
 * the known ones leaves that axis as it was, and a null sprite leaves every corner.
 */
void anchorSpriteQuad(game::Anchor const& anchor, game::Sprite const* sprite, math::float2* corners);

#endif
