/*
 * Keeps a sprite together with the corner vertices its anchor gives it, recomputed by setSprite
 * since they depend on the sprite.
 */
#include <RenderObject.h>
#include <SpriteQuad.h>

RenderObject::RenderObject() : m_anchor(game::Anchor::VPIVOT, game::Anchor::HPIVOT), m_sprite(nullptr)
{
}

RenderObject::RenderObject(game::Sprite* sprite) : RenderObject()
{
    setSprite(sprite);
}

void RenderObject::setSprite(game::Sprite* sprite)
{
    m_sprite = sprite;
    ApplyAnchor(m_anchor, m_sprite, m_vertices);
}

void RenderObject::setFrame(unsigned int frame)
{
    // An index past the last frame keeps the current sprite.
    if (frame < m_frames.size())
        setSprite(m_frames[frame]);
}

void RenderObject::ApplyAnchor(game::Anchor const& anchor, game::Sprite const* sprite, math::float2* vertices) const
{
    anchorSpriteQuad(anchor, sprite, vertices);
}
