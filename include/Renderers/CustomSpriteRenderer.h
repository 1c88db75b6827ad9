#ifndef RENDERERS_CUSTOMSPRITERENDERER_H
#define RENDERERS_CUSTOMSPRITERENDERER_H

#include <game/Anchor.h>
#include <game/Transform.h>
#include <gr/VertexFormat.h>
#include <math/float2.h>
#include <math/float3.h>
#include <vector>

namespace game
{
class Sprite;
}

namespace gr
{
class Context;
class Primitive;
class Shader;
class Texture;
} // namespace gr

/**
 * Gathers textured quads as triangles in clip space, dropping those wholly off the screen, and
 * draws them in one go through an effect with the context's dynamic primitive. A quad is four
 * corners, top-left, top-right, bottom-left, bottom-right, drawn as (0, 1, 2) and (2, 1, 3).
 * The batch keeps its storage from draw to draw.
 */
class CustomSpriteRenderer
{
public:
    CustomSpriteRenderer();
    virtual ~CustomSpriteRenderer();

    /** Writes the batch's positions and texture coordinates into the primitive. */
    virtual void setupPrimitiveData(gr::Primitive* primitive) const;
    /** Three floats of position and two of texture coordinates per vertex. */
    virtual void setupPrimitiveFormat(gr::VertexFormat& format) const;
    /** The sprite's rectangle in its sheet's texture, as four corners. */
    virtual void calculateUVsForSprite(game::Sprite const* sprite, math::float2* uvs) const;
    /**
     * Transforms the corners to pixels and then clip space and batches the quad unless it lies
     * off the screen (false then). Without texture coordinates each corner gets its place on
     * the screen.
     */
    virtual bool addQuad(gr::Context* context, game::Transform const& transform, math::float2 const* corners,
                         math::float2 const* uvs);
    /** Draws the batch with the shader and empties it; without a shader it is only emptied. */
    virtual void flushBatchedPrimitives(gr::Context* context, gr::Shader* shader);

    /** The sprite's quad placed by the anchor (see anchorSpriteQuad); nothing for a null sprite. */
    static void applyAnchor(game::Anchor const& anchor, game::Sprite const* sprite, math::float2* corners);

    /** A new effect of that name from the context's shader folder. */
    static gr::Shader* createEffect(gr::Context* context, char const* name);

    /** The texture of the sprite's sheet image; null when it has none. */
    static gr::Texture* textureOf(game::Sprite const* sprite);

    std::vector<math::float3> const& getBatchedPositions() const { return m_positions; }
    std::vector<math::float2> const& getBatchedTextureCoordinates() const { return m_texcoords; }

protected:
    std::vector<math::float3> m_positions;
    std::vector<math::float2> m_texcoords;

    /**
     * The corners transformed to pixels and then clip space; false when the quad lies off the
     * screen (its maximum x or y below -1, or its minimum x or y at 1 or beyond).
     */
    static bool placeQuad(gr::Context* context, game::Transform const& transform, math::float2 const* corners,
                          math::float3* clip);
    /** Appends the placed quad as two triangles; null texture coordinates take the corners' screen places. */
    void appendQuad(math::float3 const* clip, math::float2 const* uvs);

    /** Called after every flush, drawn or not; subclasses empty what they batch beside. */
    virtual void batchEmptied() {}

private:
    /** Empties the batch when a flush ends, also when drawing throws. */
    class FlushEnd
    {
    public:
        explicit FlushEnd(CustomSpriteRenderer* renderer) : m_renderer(renderer) {}
        ~FlushEnd() { m_renderer->emptyBatch(); }
        FlushEnd(FlushEnd const&) = delete;
        FlushEnd& operator=(FlushEnd const&) = delete;

    private:
        CustomSpriteRenderer* m_renderer;
    };

    void emptyBatch();

    CustomSpriteRenderer(CustomSpriteRenderer const&) = delete;
    CustomSpriteRenderer& operator=(CustomSpriteRenderer const&) = delete;
};

#endif
