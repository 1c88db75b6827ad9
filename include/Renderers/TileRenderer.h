#ifndef RENDERERS_TILERENDERER_H
#define RENDERERS_TILERENDERER_H

#include <PrimitiveRenderer.h>
#include <Renderers/CustomSpriteRenderer.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace gr
{
class Context;
class Shader;
class Texture;
} // namespace gr

/**
 * Draws the diamond inside each sprite's quad, the visible part of an isometric tile picture,
 * batched: one draw per run of primitives that share a texture.
 */
class TileRenderer : public lang::Object, public PrimitiveRenderer, public CustomSpriteRenderer
{
public:
    /** Makes its effect, blending when alpha is on; the context is not owned. */
    TileRenderer(gr::Context* context, bool alpha);
    ~TileRenderer() override;

    void renderPrimitive(RenderQueuePrimitive& primitive) override;
    /** Draws what is batched, whatever comes next. */
    void rendererChanged(PrimitiveRenderer* next) override;

    /** Batches the diamond of the quad q (four corners); another texture draws the batch first. */
    void renderSprite(game::Sprite const* sprite, game::Transform const& transform, math::float2 const* q);
    /** Draws and empties the batch. */
    void flush();

    using CustomSpriteRenderer::calculateUVsForSprite;
    /** The diamond in the sprite's rectangle: top, right, left and bottom middles. */
    void calculateUVsForSprite(game::Sprite const* sprite, math::float2& top, math::float2& right, math::float2& left,
                               math::float2& bottom) const;

    gr::Shader* getShader() const { return m_shader; }

private:
    gr::Texture* m_currentTexture;
    lang::Ptr<gr::Shader> m_shader;
    gr::Context* m_context;
};

#endif
