#ifndef GR_GL_GL_RENDERBATCHER_H
#define GR_GL_GL_RENDERBATCHER_H

#include <gr/Image.h>
#include <gr/RenderState2D.h>
#include <gr/Shader.h>
#include <gr/VertexFormat.h>
#include <gr/gl/GL_Api.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
class GL_Context;

/**
 * The context's 2D batcher. Lines, quads and image quads arrive in device coordinates and
 * collect in one batch while their kind, shader, image, line width, and the clip rectangle and
 * alpha factor of the render state stay the same; anything else draws the batch first. The
 * batch copies the context's render state with its first item (so its colour saturation and
 * world transform hold for the whole batch) and is drawn through one of the context's dynamic
 * primitives.
 *
 * The arrays only grow: a reset empties the batch but keeps them, so once they have grown
 * batching allocates nothing.
 */
class GL_RenderBatcher
{
public:
    enum Type
    {
        TYPE_LINE = 0,
        TYPE_QUAD = 1,
        TYPE_IMAGE_QUAD = 2,
    };

    explicit GL_RenderBatcher(GL_Context* context);
    ~GL_RenderBatcher();

    /**
     * Adds one item, drawing the batch first when the item does not fit it. A line has two
     * points, a quad four corners (top-left, top-right, bottom-left, bottom-right);
     * texcoords and colors (channels 0 to 255) have as many entries or are null.
     */
    void render(Type type, Shader* shader, math::float3 const* positions, math::float2 const* texcoords,
                math::float4 const* colors, Image* image, int lineWidth);
    /** Whether an item of this kind, drawn with the shader under state, can join the pending batch. */
    bool isBatchable(Type type, Shader* shader, Image* image, int lineWidth, RenderState2D const& state) const;
    /** Appends the item; the first item of a batch also sets what the batch shares. */
    void add(Type type, Shader* shader, math::float3 const* positions, math::float2 const* texcoords,
             math::float4 const* colors, Image* image, int lineWidth);
    /**
     * Draws the pending batch and empties it, even when drawing fails. Nothing happens while
     * a flush is running (shaders flush the batch when they begin) or when the batch is empty.
     */
    void flush();
    /** Drops the pending batch and releases its image and shader. */
    void reset();
    /** The image of the pending batch, or null. */
    Image* getImage() const { return m_image; }

    GL_RenderBatcher(GL_RenderBatcher const&) = delete;
    GL_RenderBatcher& operator=(GL_RenderBatcher const&) = delete;

private:
    RenderState2D m_state;
    Type m_type;
    GL_Context* m_context;
    lang::Ptr<Image> m_image;
    lang::Ptr<Shader> m_shader;
    int m_lineWidth;
    /** The batch's vertices are the first m_count of each array that is in use. */
    std::vector<math::float3> m_positions;
    std::vector<math::float2> m_texcoords;
    std::vector<math::float4> m_colors;
    int m_count;
    bool m_textured;
    bool m_coloured;
    bool m_idle;
    /** The vertex format of a batch with texture coordinates (bit 0) and colours (bit 1). */
    VertexFormat m_formats[4];
    /** The projection and world transform of the last batch, and their product. */
    math::float4x4 m_projection;
    math::float4x4 m_world;
    math::float4x4 m_projectionWorld;

    bool empty() const { return !m_image && !m_shader; }
    void draw();
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
