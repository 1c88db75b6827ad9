/*
 * Sets the corners of a sprite's quad around an anchor at the origin, in the order top left, top
 * right, bottom left, bottom right, with y growing downwards. An anchor value without a case
 * leaves its axis as the caller filled it, and a null sprite leaves both.
 */
#include <SpriteQuad.h>
#include <game/Sprite.h>

void anchorSpriteQuad(game::Anchor const& anchor, game::Sprite const* sprite, math::float2* corners)
{
    if (!sprite)
        return;
    int const w = sprite->getWidth();
    int const h = sprite->getHeight();
    bool vertical = true;
    int top = 0;
    int bottom = 0;
    switch (anchor.vertical())
    {
    case game::Anchor::TOP: top = 0, bottom = h; break;
    // A height of 64 gives -32 to 32.
    case game::Anchor::VCENTER: top = -(h / 2), bottom = h / 2; break;
    case game::Anchor::BOTTOM: top = -h, bottom = 0; break;
    case game::Anchor::BASELINE:
    // A height of 40 with the pivot at 30 gives -30 to 10.
    case game::Anchor::VPIVOT: top = -sprite->getPivotY(), bottom = h - sprite->getPivotY(); break;
    default: vertical = false; break;
    }
    bool horizontal = true;
    int left = 0;
    int right = 0;
    switch (anchor.horizontal())
    {
    case game::Anchor::LEFT: left = 0, right = w; break;
    case game::Anchor::HCENTER: left = -(w / 2), right = w / 2; break;
    case game::Anchor::RIGHT: left = -w, right = 0; break;
    case game::Anchor::HPIVOT: left = -sprite->getPivotX(), right = w - sprite->getPivotX(); break;
    default: horizontal = false; break;
    }
    if (vertical)
    {
        corners[0].y = corners[1].y = static_cast<float>(top);
        corners[2].y = corners[3].y = static_cast<float>(bottom);
    }
    if (horizontal)
    {
        corners[0].x = corners[2].x = static_cast<float>(left);
        corners[1].x = corners[3].x = static_cast<float>(right);
    }
}
