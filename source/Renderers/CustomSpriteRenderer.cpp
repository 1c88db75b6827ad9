/*
 * Collects sprite quads as triangles in clip space and draws them in one go. addQuad projects the
 * four corners and drops quads outside the view; the others are appended to m_positions and
 * m_texcoords, which stay equally long. flushBatchedPrimitives hands both to a dynamic primitive
 * and renders it once per shader pass. The shader is given only at the flush, so quads that need
 * different shaders cannot share a batch.
 */
#include <Renderers/CustomSpriteRenderer.h>
#include <SpriteQuad.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <io/PathName.h>
#include <cfloat>

CustomSpriteRenderer::CustomSpriteRenderer()
{
}

CustomSpriteRenderer::~CustomSpriteRenderer()
{
}

void CustomSpriteRenderer::setupPrimitiveData(gr::Primitive* primitive) const
{
    int const count = static_cast<int>(m_positions.size());
    gr::ContextObject::Lock const lock(primitive, gr::ContextObject::LOCK_WRITE);
    primitive->setVertexData(gr::VertexFormat::DT_POSITION, 0, m_positions.data(), gr::VertexFormat::DF_V3_32, count);
    primitive->setVertexData(gr::VertexFormat::DT_TEX0, 0, m_texcoords.data(), gr::VertexFormat::DF_V2_32,
                             static_cast<int>(m_texcoords.size()));
    primitive->setVertexRangeBegin(0);
    primitive->setVertexRangeEnd(count);
}

// Has to name the same formats as setupPrimitiveData, which fills the primitive made from this
// format.
void CustomSpriteRenderer::setupPrimitiveFormat(gr::VertexFormat& format) const
{
    format.addPosition(gr::VertexFormat::DF_V3_32);
    format.addTextureCoordinate(gr::VertexFormat::DF_V2_32);
}

void CustomSpriteRenderer::calculateUVsForSprite(game::Sprite const* sprite, math::float2* uvs) const
{
    // The sprite keeps its rectangle over its texture's size.
    math::float2 const* const own = sprite->getTextureCoordinates();
    for (int i = 0; i < 4; ++i)
        uvs[i] = own[i];
}

bool CustomSpriteRenderer::addQuad(gr::Context* context, game::Transform const& transform,
                                   math::float2 const* corners, math::float2 const* uvs)
{
    math::float3 clip[4];
    if (!placeQuad(context, transform, corners, clip))
        return false;
    appendQuad(clip, uvs);
    return true;
}

// Maps pixels to clip space with y turned over: on an 800 by 600 context, (400, 0) becomes (0, 1)
// and (400, 600) becomes (0, -1). clip is filled even when the result is false.
bool CustomSpriteRenderer::placeQuad(gr::Context* context, game::Transform const& transform,
                                     math::float2 const* corners, math::float3* clip)
{
    float const(&m)[3][4] = transform.matrix().m;
    float const toX = 2.f / static_cast<float>(context->width());
    float const toY = -2.f / static_cast<float>(context->height());
    float minX = FLT_MAX;
    float minY = FLT_MAX;
    float maxX = -FLT_MAX;
    float maxY = -FLT_MAX;
    for (int i = 0; i < 4; ++i)
    {
        float const x = corners[i].x;
        float const y = corners[i].y;
        math::float3 p;
        // Corners have no depth of their own: the 3D case takes a local z of 1, which adds the
        // third column, and the 2D case sets the depth to 1.
        if (transform.is3D())
            p = math::float3(m[0][0] * x + m[0][1] * y + m[0][2] + m[0][3], m[1][0] * x + m[1][1] * y + m[1][2] + m[1][3],
                             m[2][0] * x + m[2][1] * y + m[2][2] + m[2][3]);
        else
            p = math::float3(m[0][0] * x + m[0][1] * y + m[0][3], m[1][0] * x + m[1][1] * y + m[1][3], 1.f);
        clip[i] = math::float3(p.x * toX - 1.f, p.y * toY + 1.f, p.z);
        minX = clip[i].x < minX ? clip[i].x : minX;
        maxX = clip[i].x > maxX ? clip[i].x : maxX;
        minY = clip[i].y < minY ? clip[i].y : minY;
        maxY = clip[i].y > maxY ? clip[i].y : maxY;
    }
    // Tests the bounding box, so a turned quad may be kept though only its box overlaps the view.
    // A box ending exactly at -1 is kept, one starting exactly at 1 is dropped.
    return maxY >= -1.f && maxX >= -1.f && minX < 1.f && minY < 1.f;
}

void CustomSpriteRenderer::appendQuad(math::float3 const* clip, math::float2 const* uvs)
{
    math::float2 screen[4];
    // Without texture coordinates the quad samples by its place on screen: clip -1 to 1 becomes 0
    // to 1.
    if (!uvs)
    {
        for (int i = 0; i < 4; ++i)
            screen[i] = math::float2(clip[i].x * 0.5f + 0.5f, clip[i].y * 0.5f + 0.5f);
        uvs = screen;
    }
    // Two triangles that share the edge between corners 1 and 2, six vertices per quad.
    static int const ORDER[6] = {0, 1, 2, 2, 1, 3};
    for (int k : ORDER)
    {
        m_positions.push_back(clip[k]);
        m_texcoords.push_back(uvs[k]);
    }
}

void CustomSpriteRenderer::flushBatchedPrimitives(gr::Context* context, gr::Shader* shader)
{
    if (m_positions.empty())
        return;
    // Set up ahead of the shader check, so its end runs on the early return as well as after
    // drawing.
    FlushEnd const end(this);
    // Without an effect nothing can draw, but the batch must not grow from frame to frame.
    if (!shader)
        return;
    gr::VertexFormat format;
    setupPrimitiveFormat(format);
    gr::Primitive* const primitive = context->getDynamicPrimitive(gr::Primitive::PRIM_TRIANGLES, format,
                                                                  static_cast<int>(m_positions.size()), 0);
    context->setOrthographicProjection();
    primitive->setShader(shader);
    gr::Shader::Begin const begin(shader);
    setupPrimitiveData(primitive);
    shader->setMatrix(gr::Shader::PARAM_PROJTM, context->projectionTransform());
    for (int pass = 0; pass < begin.passes(); ++pass)
    {
        gr::Shader::Pass const drawing(shader, pass);
        primitive->render();
    }
}

void CustomSpriteRenderer::emptyBatch()
{
    // Both go together, or the next quad's positions and texture coordinates would no longer line
    // up.
    m_positions.clear();
    m_texcoords.clear();
    batchEmptied();
}

void CustomSpriteRenderer::applyAnchor(game::Anchor const& anchor, game::Sprite const* sprite,
                                       math::float2* corners)
{
    anchorSpriteQuad(anchor, sprite, corners);
}

gr::Shader* CustomSpriteRenderer::createEffect(gr::Context* context, char const* name)
{
    return context->createShader(io::PathName(context->shaderPath(), name).toString(), 0);
}

// A missing sprite, sheet or image gives null instead of a dereference.
gr::Texture* CustomSpriteRenderer::textureOf(game::Sprite const* sprite)
{
    game::SpriteSheet const* const sheet = sprite ? sprite->getSheet() : nullptr;
    gr::Image const* const image = sheet ? sheet->getImage() : nullptr;
    return image ? image->getTexture() : nullptr;
}
