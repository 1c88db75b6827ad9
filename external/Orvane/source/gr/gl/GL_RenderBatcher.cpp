#include <gr/BaseTexture.h>
#include <gr/Context.h>
#include <gr/ContextObject.h>
#include <gr/Primitive.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#if ORVANE_GLES == 1
#include <gr/gl/GL1_Shader_Default.h>
#endif
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_RenderBatcher.h>
#include <gr/gl/GL_State.h>
#include <lang/Assert.h>
#include <algorithm>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// Corner order of a quad's two triangles, (0, 1, 2) and (2, 1, 3).
int const QUAD_ORDER[] = {0, 1, 2, 2, 1, 3};
int const LINE_ORDER[] = {0, 1};

// Writes the item's values in the corner order after the first `before` vertices. The array
// only grows (reset keeps its size), so appending writes no more than the item. Items with
// and without colours (or texture coordinates) may share a batch; the ones without get the
// value that leaves the shader's result as it is, so that every vertex keeps its own.
template <class T>
void append(std::vector<T>& values, bool& present, int before, T const* given, int const* order, int count,
            T const& neutral)
{
    if (!given && !present)
        return;
    std::size_t const needed = static_cast<std::size_t>(before + count);
    if (values.size() < needed)
        values.resize(std::max(needed, 2 * values.size()));
    T* const out = values.data();
    if (!present)
    {
        std::fill(out, out + before, neutral);
        present = true;
    }
    for (int i = 0; i < count; ++i)
        out[before + i] = given ? given[order[i]] : neutral;
}

#if ORVANE_GLES == 1
// A colour array takes the place of the colour a fixed-function pass sets, and of the alpha
// factor in it: the factor goes into the vertex colours instead, as the 2.0 effects apply it
// (to alpha, and to every channel when colours are premultiplied).
void fadeColours(math::float4* colours, int count, Shader* shader, float alphaFactor)
{
    if (alphaFactor == 1)
        return;
    GL_Shader_Default const* const fixed = dynamic_cast<GL_Shader_Default const*>(shader);
    float const rgb = fixed && fixed->premultiplied() ? alphaFactor : 1.f;
    for (math::float4* c = colours; c != colours + count; ++c)
        *c = math::float4(c->x * rgb, c->y * rgb, c->z * rgb, c->w * alphaFactor);
}
#endif

class FlushEnd
{
public:
    FlushEnd(GL_RenderBatcher& batcher, bool& idle) : m_batcher(batcher), m_idle(idle) { m_idle = false; }
    ~FlushEnd()
    {
        m_batcher.reset();
        m_idle = true;
    }

    FlushEnd(FlushEnd const&) = delete;
    FlushEnd& operator=(FlushEnd const&) = delete;

private:
    GL_RenderBatcher& m_batcher;
    bool& m_idle;
};
} // namespace

GL_RenderBatcher::GL_RenderBatcher(GL_Context* context)
    : m_type(TYPE_IMAGE_QUAD), m_context(context), m_lineWidth(1), m_count(0), m_textured(false), m_coloured(false),
      m_idle(true), m_projection(1.f), m_world(1.f), m_projectionWorld(1.f)
{
    for (int i = 0; i < 4; ++i)
    {
        VertexFormat& vf = m_formats[i];
        vf.addPosition(VertexFormat::DF_V3_32);
        if (i & 1)
            vf.addTextureCoordinate(VertexFormat::DF_V2_32);
        if (i & 2)
            vf.addDiffuse(VertexFormat::DF_V4_8);
    }
}

GL_RenderBatcher::~GL_RenderBatcher() {}

void GL_RenderBatcher::render(Type type, Shader* shader, math::float3 const* positions,
                              math::float2 const* texcoords, math::float4 const* colors, Image* image,
                              int lineWidth)
{
    if (type == TYPE_IMAGE_QUAD)
        m_context->statistics().imageQuads += 1;
    if (!isBatchable(type, shader, image, lineWidth, m_context->getRenderState2D()))
        flush();
    add(type, shader, positions, texcoords, colors, image, lineWidth);
}

bool GL_RenderBatcher::isBatchable(Type type, Shader* shader, Image* image, int lineWidth,
                                   RenderState2D const& state) const
{
    if (empty())
        return true;
    // One shader draws the batch, so an item that needs another one (a translucent rectangle
    // after an opaque one) must not join it.
    return type == m_type && shader == m_shader.ptr() && (type != TYPE_LINE || lineWidth == m_lineWidth) &&
           image == m_image.ptr() && state.clipRect == m_state.clipRect && state.alphaFactor == m_state.alphaFactor;
}

void GL_RenderBatcher::add(Type type, Shader* shader, math::float3 const* positions, math::float2 const* texcoords,
                           math::float4 const* colors, Image* image, int lineWidth)
{
    if (empty())
    {
        m_type = type;
        m_shader = shader;
        m_image = image;
        m_state = m_context->getRenderState2D();
        m_lineWidth = lineWidth;
    }
    int const* const order = type == TYPE_LINE ? LINE_ORDER : QUAD_ORDER;
    int const count = type == TYPE_LINE ? 2 : 6;
    bool positioned = true;
    append(m_positions, positioned, m_count, positions, order, count, math::float3());
    append(m_texcoords, m_textured, m_count, texcoords, order, count, math::float2(0, 0));
    append(m_colors, m_coloured, m_count, colors, order, count, math::float4(255, 255, 255, 255));
    m_count += count;
}

void GL_RenderBatcher::flush()
{
    if (!m_idle || empty())
        return;
    if (m_type == TYPE_IMAGE_QUAD)
        m_context->statistics().imageBatches += 1;
    FlushEnd const end(*this, m_idle);
    draw();
}

void GL_RenderBatcher::draw()
{
    // An image without a shader cannot be drawn.
    ORV_ASSERT(m_shader);
    int const count = m_count;
    if (count == 0)
        return;
    bool const textured = m_textured;
    bool const coloured = m_coloured;

    VertexFormat const& vf = m_formats[(textured ? 1 : 0) | (coloured ? 2 : 0)];
    Primitive* const primitive = m_context->getDynamicPrimitive(
        m_type == TYPE_LINE ? Primitive::PRIM_LINES : Primitive::PRIM_TRIANGLES, vf, count, 0);
    {
        ContextObject::Lock const lock(primitive, ContextObject::LOCK_WRITE);
        primitive->setVertexData(VertexFormat::DT_POSITION, 0, m_positions.data(), VertexFormat::DF_V3_32, count);
        if (textured)
            primitive->setVertexData(VertexFormat::DT_TEX0, 0, m_texcoords.data(), VertexFormat::DF_V2_32, count);
        if (coloured)
        {
#if ORVANE_GLES == 1
            fadeColours(m_colors.data(), count, m_shader, m_state.alphaFactor);
#endif
            primitive->setVertexData(VertexFormat::DT_DIFFUSE, 0, m_colors.data(), VertexFormat::DF_V4_32, count);
        }
        primitive->setVertexRangeBegin(0);
        primitive->setVertexRangeEnd(count);
    }

    m_context->setClipRect(m_state.clipRect);
    Shader* const shader = m_shader;
    if (m_type == TYPE_LINE)
    {
        GL_State::lineWidth(static_cast<float>(m_lineWidth));
#if ORVANE_GLES == 1
        // The fixed-function pass sets its own line width, which would undo the one above.
        shader->setFloat("LINE_WIDTH", static_cast<float>(m_lineWidth));
#endif
    }
    shader->setFloat("ALPHA_FACTOR", m_state.alphaFactor);
    shader->setFloat("COLOR_SATURATION", m_state.colorSaturation);
    if (m_image)
        shader->setTexture("BASEMAP", m_image->getTexture());
    primitive->setShader(shader);

    Shader::Begin const begin(shader);
    shader->setMatrix(Shader::PARAM_WORLDTM, m_state.worldTransform);
#if ORVANE_GLES == 1
    shader->setMatrix(Shader::PARAM_VIEWTM, GL_State::IDENTITY);
#else
    // Consecutive batches mostly share both matrices.
    math::float4x4 const& projection = m_context->projectionTransform();
    if (!(projection == m_projection && m_state.worldTransform == m_world))
    {
        m_projection = projection;
        m_world = m_state.worldTransform;
        m_projectionWorld = projection * m_state.worldTransform;
    }
    shader->setMatrix(Shader::PARAM_PROJTM, m_projectionWorld);
#endif
    for (int pass = 0; pass < begin.passes(); ++pass)
    {
        Shader::Pass const scope(shader, pass);
        primitive->render();
    }
}

void GL_RenderBatcher::reset()
{
    m_count = 0;
    m_textured = false;
    m_coloured = false;
    m_image = nullptr;
    m_shader = nullptr;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
