/*
 * Draws sprites with an alpha of their own, in one of two ways. Where the vertex-alpha effect
 * exists, quads of one texture are batched, with m_alphas holding a value for each vertex beside
 * the base class's positions and texture coordinates. Elsewhere m_shader is null and each sprite
 * is drawn at once with a faded colour. The two lists must stay equally long, so whatever adds or
 * empties quads does the same to m_alphas.
 */
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TransparencyRenderer.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <math/float4.h>

TransparencyRenderer::TransparencyRenderer(gr::Context* context) : m_context(context), m_currentTexture(nullptr)
{
    switch (context->platform())
    {
    case gr::Context::PLATFORM_GLES1:
    case gr::Context::PLATFORM_GL1:
        // Premultiplied blending, as the vertex-alpha effect blends.
        m_fadeShader = createEffect(context, "sprite-alpha");
        break;
    case gr::Context::PLATFORM_GLES2:
    case gr::Context::PLATFORM_GL:
    case gr::Context::PLATFORM_DX11:
        m_shader = createEffect(context, "2d-sprite-vertexAlpha");
        break;
    default:
        break;
    }
}

TransparencyRenderer::~TransparencyRenderer()
{
}

void TransparencyRenderer::renderPrimitive(RenderQueuePrimitive& primitive)
{
    RenderObject const* const object = primitive.renderObject;
    game::Sprite const* const sprite = object ? object->getSprite() : nullptr;
    if (!sprite)
        return;
    if (!m_shader)
    {
        float const a = primitive.alpha * 255.f;
        // All four channels carry the alpha, as premultiplied blending needs: 0.5 gives 127.5 in
        // each.
        math::float4 const colours[4] = {{a, a, a, a}, {a, a, a, a}, {a, a, a, a}, {a, a, a, a}};
        gr::Shader* const shader = object->getShader() ? object->getShader() : m_fadeShader.ptr();
        sprite->draw(m_context, primitive.transform, object->getVertices(), shader, colours);
        return;
    }
    math::float3 clip[4];
    // A quad off the screen does not end the run of the texture being batched.
    if (!placeQuad(m_context, primitive.transform, object->getVertices(), clip))
        return;
    gr::Texture* const texture = textureOf(sprite);
    // flush clears m_currentTexture, so the new texture is set after it; with no texture yet there
    // is no run to end.
    if (texture != m_currentTexture && m_currentTexture)
        flush();
    m_currentTexture = texture;
    math::float2 uvs[4];
    calculateUVsForSprite(sprite, uvs);
    appendQuad(clip, uvs);
    // Six values, one for each vertex of the quad's two triangles.
    m_alphas.insert(m_alphas.end(), 6, primitive.alpha);
}

void TransparencyRenderer::rendererChanged(PrimitiveRenderer*)
{
    flush();
}

void TransparencyRenderer::flush()
{
    if (m_shader)
        m_shader->setTexture("BASEMAP", m_currentTexture);
    // An empty batch draws nothing; without an effect the batch is only emptied.
    flushBatchedPrimitives(m_context, m_currentTexture ? m_shader.ptr() : nullptr);
    // Emptied after the batch is drawn, because setupPrimitiveData reads the list.
    m_alphas.clear();
    m_currentTexture = nullptr;
}

void TransparencyRenderer::setupPrimitiveData(gr::Primitive* primitive) const
{
    CustomSpriteRenderer::setupPrimitiveData(primitive);
    gr::ContextObject::Lock const lock(primitive, gr::ContextObject::LOCK_WRITE);
    // Fills the one-float texture coordinate that setupPrimitiveFormat adds after the base class's
    // own; the two must agree on type and place.
    primitive->setVertexData(gr::VertexFormat::DT_TEX1, 0, m_alphas.data(), gr::VertexFormat::DF_S_32,
                             static_cast<int>(m_alphas.size()));
}

void TransparencyRenderer::setupPrimitiveFormat(gr::VertexFormat& format) const
{
    CustomSpriteRenderer::setupPrimitiveFormat(format);
    format.addTextureCoordinate(gr::VertexFormat::DF_S_32);
}

bool TransparencyRenderer::addQuad(gr::Context* context, game::Transform const& transform,
                                   math::float2 const* corners, math::float2 const* uvs, float alpha)
{
    // A refused quad must add no alphas either, or those of later quads would shift by six
    // vertices.
    if (!CustomSpriteRenderer::addQuad(context, transform, corners, uvs))
        return false;
    m_alphas.insert(m_alphas.end(), 6, alpha);
    return true;
}

bool TransparencyRenderer::addQuad(gr::Context* context, game::Transform const& transform,
                                   math::float2 const* corners, math::float2 const* uvs)
{
    // Quads added without an alpha are opaque, yet still need their six values.
    return addQuad(context, transform, corners, uvs, 1.f);
}

void TransparencyRenderer::batchEmptied()
{
    m_alphas.clear();
}
