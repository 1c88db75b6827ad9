/*
 * Batches sprites as diamond tiles, whose corners are the midpoints of the sprite quad's sides.
 * renderPrimitive collects quads as long as the texture stays the same, and flush draws the
 * collected run with one effect. A new texture or a change of renderer ends the run, so the caller
 * has to report the latter through rendererChanged, or the last tiles stay undrawn.
 */
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TileRenderer.h>
#include <game/Sprite.h>
#include <gr/Context.h>
#include <gr/Shader.h>
#include <gr/Texture.h>

namespace
{
// Halves in double before adding, so two floats near the limit do not overflow; mid(2, 6) gives 4.
float mid(float a, float b)
{
    return static_cast<float>(0.5 * static_cast<double>(a) + 0.5 * static_cast<double>(b));
}
} // namespace

TileRenderer::TileRenderer(gr::Context* context, bool alpha) : m_currentTexture(nullptr), m_context(context)
{
    switch (context->platform())
    {
    case gr::Context::PLATFORM_GLES1:
    case gr::Context::PLATFORM_GL1:
        m_shader = createEffect(context, alpha ? "sprite-alpha" : "sprite");
        break;
    case gr::Context::PLATFORM_GLES2:
    case gr::Context::PLATFORM_GL:
    case gr::Context::PLATFORM_DX11:
        m_shader = createEffect(context, alpha ? "2d-sprite-alpha" : "2d-sprite");
        if (alpha)
            m_shader->setFloat("ALPHA_FACTOR", 1.f);
        break;
    // On another platform m_shader stays null, and flush then empties the batch without drawing.
    default:
        break;
    }
}

TileRenderer::~TileRenderer()
{
}

void TileRenderer::renderPrimitive(RenderQueuePrimitive& primitive)
{
    RenderObject const* const object = primitive.renderObject;
    if (!object || !object->getSprite())
        return;
    renderSprite(object->getSprite(), primitive.transform, object->getVertices());
}

void TileRenderer::rendererChanged(PrimitiveRenderer*)
{
    flush();
}

void TileRenderer::renderSprite(game::Sprite const* sprite, game::Transform const& transform, math::float2 const* q)
{
    // The quad's corners run top left, top right, bottom left, bottom right, and the diamond's
    // top, right, left, bottom. A quad from (0, 0) to (64, 32) gives (32, 0), (64, 16), (0, 16),
    // (32, 32).
    float const middleX = mid(q[0].x, q[1].x);
    float const middleY = mid(q[1].y, q[3].y);
    math::float2 const diamond[4] = {{middleX, q[0].y}, {q[1].x, middleY}, {q[0].x, middleY}, {middleX, q[3].y}};
    math::float3 clip[4];
    // A tile off the screen does not end the run of the texture being batched.
    if (!placeQuad(m_context, transform, diamond, clip))
        return;
    gr::Texture* const texture = textureOf(sprite);
    if (texture != m_currentTexture)
    {
        // flush uses the old texture and then clears it, so the new one is set afterwards.
        flush();
        m_currentTexture = texture;
    }
    math::float2 uvs[4];
    calculateUVsForSprite(sprite, uvs[0], uvs[1], uvs[2], uvs[3]);
    appendQuad(clip, uvs);
}

void TileRenderer::flush()
{
    // Without an effect or a texture nothing can draw, and the batch is only emptied.
    gr::Shader* const shader = m_currentTexture ? m_shader.ptr() : nullptr;
    if (shader)
        shader->setTexture("BASEMAP", m_currentTexture);
    flushBatchedPrimitives(m_context, shader);
    m_currentTexture = nullptr;
}

void TileRenderer::calculateUVsForSprite(game::Sprite const* sprite, math::float2& top, math::float2& right,
                                         math::float2& left, math::float2& bottom) const
{
    // The outputs follow the order of the diamond's corners, so that texture and shape stay
    // matched.
    math::float2 rectangle[4];
    CustomSpriteRenderer::calculateUVsForSprite(sprite, rectangle);
    float const L = rectangle[0].x;
    float const T = rectangle[0].y;
    float const R = rectangle[3].x;
    float const B = rectangle[3].y;
    float const MU = mid(L, R);
    float const MV = mid(T, B);
    top = math::float2(MU, T);
    right = math::float2(R, MV);
    left = math::float2(L, MV);
    bottom = math::float2(MU, B);
}
