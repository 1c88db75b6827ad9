/*
 * Draws a sprite at its entity's world transform. The four corners, relative to the entity's
 * origin, are computed when the sprite or anchor is set and reused at each render, which the
 * constructor hooks up as a handler.
 */
#include <game/Entity.h>
#include <game/Sprite.h>
#include <game/SpriteComponent.h>

namespace game
{
SpriteComponent::SpriteComponent() : Component(SYSTEM_NONE), m_sprite(nullptr)
{
    addHandler(METHOD_RENDER, this, &SpriteComponent::render);
}

// Passing null turns drawing off: the old corners stay, but render skips them.
void SpriteComponent::setSprite(Sprite* sprite)
{
    m_sprite = sprite;
    updateCorners();
}

void SpriteComponent::setAnchor(Anchor const& anchor)
{
    m_anchor = anchor;
    if (m_sprite)
        updateCorners();
}

void SpriteComponent::render(gr::Context* context)
{
    if (m_sprite && getEntity())
        m_sprite->draw(context, getEntity()->getWorldTransform(), m_corners, nullptr);
}

// Places the anchor point at the origin. A 40 by 20 sprite anchored RIGHT and VCENTER spans x from
// -40 to 0 and y from -10 to 10.
void SpriteComponent::updateCorners()
{
    if (!m_sprite)
        return;
    float const w = static_cast<float>(m_sprite->getWidth());
    float const h = static_cast<float>(m_sprite->getHeight());
    float const px = static_cast<float>(m_sprite->getPivotX());
    float const py = static_cast<float>(m_sprite->getPivotY());
    float top = 0.f;
    float left = 0.f;
    switch (m_anchor.vertical())
    {
    case Anchor::TOP: top = 0.f; break;
    case Anchor::VCENTER: top = -h * 0.5f; break;
    case Anchor::BOTTOM: top = -h; break;
    case Anchor::BASELINE:
    case Anchor::VPIVOT: top = -py; break;
    }
    switch (m_anchor.horizontal())
    {
    case Anchor::LEFT: left = 0.f; break;
    case Anchor::HCENTER: left = -w * 0.5f; break;
    case Anchor::RIGHT: left = -w; break;
    case Anchor::HPIVOT: left = -px; break;
    }
    float const bottom = top + h;
    float const right = left + w;
    // Same corner order as the sprite's texture coordinates; a different one would twist or flip
    // the picture.
    m_corners[0] = math::float2(left, top);
    m_corners[1] = math::float2(right, top);
    m_corners[2] = math::float2(left, bottom);
    m_corners[3] = math::float2(right, bottom);
}
} // namespace game
