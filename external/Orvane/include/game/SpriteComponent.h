#ifndef GAME_SPRITECOMPONENT_H
#define GAME_SPRITECOMPONENT_H

#include <game/Anchor.h>
#include <game/Component.h>
#include <math/float2.h>
#include <cstdint>

namespace gr
{
class Context;
}

namespace game
{
class Sprite;

/**
 * Shows one sprite at its entity: METHOD_RENDER with a gr::Context* draws the sprite's four
 * corners, placed by the anchor, through the entity's world transform.
 */
class SpriteComponent : public Component
{
public:
    static constexpr std::uint32_t METHOD_RENDER = MessageIds::SPRITE_RENDER;

    SpriteComponent();

    char const* name() const override { return "SpriteComponent"; }

    /** Stores the sprite (not held: its sheet must stay loaded) and recomputes the corners. */
    void setSprite(Sprite* sprite);
    /** Stores the anchor and, when a sprite is set, recomputes the corners. */
    void setAnchor(Anchor const& anchor);
    Sprite* getSprite() const { return m_sprite; }
    Anchor const& getAnchor() const { return m_anchor; }
    /** Top-left, top-right, bottom-left, bottom-right, relative to the drawing position. */
    math::float2 const* getCorners() const { return m_corners; }

    /** The handler of METHOD_RENDER; nothing without a sprite or an entity. */
    void render(gr::Context* context);

private:
    Sprite* m_sprite;
    Anchor m_anchor;
    math::float2 m_corners[4];

    void updateCorners();
};
} // namespace game

#endif
