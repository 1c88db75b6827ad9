#ifndef RENDEROBJECT_H
#define RENDEROBJECT_H

#include <game/Anchor.h>
#include <gr/Shader.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <vector>

namespace game
{
class Sprite;
}

/**
 * What a part of a world object draws: a sprite (not owned; its sheet owns it) and the quad
 * that the anchor places around the part's origin.
 */
class RenderObject : public lang::Object
{
public:
    /** Anchored at the sprite's pivot, without a sprite. */
    RenderObject();
    /** The same with the sprite and its quad. */
    explicit RenderObject(game::Sprite* sprite);

    /** Stores the sprite and places its quad. */
    void setSprite(game::Sprite* sprite);
    /** Shows that frame of the frames list and places its quad; a frame past the list does nothing. */
    void setFrame(unsigned int frame);
    /** The quad of the sprite placed by the anchor (see anchorSpriteQuad). */
    void ApplyAnchor(game::Anchor const& anchor, game::Sprite const* sprite, math::float2* vertices) const;

    /** Top-left, top-right, bottom-left, bottom-right. */
    math::float2 const* getVertices() const { return m_vertices; }
    game::Anchor const& getAnchor() const { return m_anchor; }
    game::Sprite* getSprite() const { return m_sprite; }
    gr::Shader* getShader() const { return m_shader; }

private:
    math::float2 m_vertices[4];
    game::Anchor m_anchor;
    game::Sprite* m_sprite;
    lang::Ptr<gr::Shader> m_shader;
    std::vector<game::Sprite*> m_frames;
};

#endif
