/*
 * Draws textured rectangles by turning pixel positions into corner points and handing them, with a
 * shader and texture coordinates, to the context's batcher. The draw methods differ in who
 * supplies corners, texture coordinates and shader, and quads placed in screen space are dropped
 * when they lie off the screen. Pixel access and locking pass straight to the texture the image
 * creates for itself. The batcher refers to the image until it flushes, so the destructor has to
 * draw a batch that still uses it.
 */
#include "GL_Placement2D.h"
#include "GL_TextureSize.h"
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Image.h>
#include <gr/gl/GL_RenderBatcher.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
GL_Image::GL_Image(GL_Context* context, int width, int height, int mips, SurfaceFormat const& format, int usage)
    : m_context(context), m_width(width), m_height(height)
{
    int textureWidth = width;
    int textureHeight = height;
#if ORVANE_GLES == 1
    // OpenGL ES 1.1 by itself takes power-of-two textures only; either extension lifts that far
    // enough to keep the exact size.
    if (!context->isExtensionSupported("GL_APPLE_texture_2D_limited_npot") &&
        !context->isExtensionSupported("GL_OES_texture_npot"))
    {
        // A 100x60 image gets a 128x64 texture, while m_width and m_height keep 100 and 60.
        textureWidth = roundUpToPowerOfTwo(width);
        textureHeight = roundUpToPowerOfTwo(height);
    }
#endif
    m_texture = context->createTexture(textureWidth, textureHeight, mips, format, usage);
}

GL_Image::~GL_Image()
{
    // A batch of another image does not need this one, so it is left to go on collecting.
    if (m_context->getBatcher().getImage() != this)
        return;
    // An exception leaving a destructor would end the program, so a failed flush is just logged.
    // The members still exist while this body runs, so the flush can use the texture.
    try
    {
        m_context->getBatcher().flush();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("Drawing the batch of a destroyed image failed: %s\n", e.getMessage().format().c_str());
    }
}

void GL_Image::draw(Context*, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight, float width,
                    float height)
{
    math::float3 corners[4];
    if (!Placement2D(m_context->getRenderState2D(), m_context->width(), m_context->height())
             .placeSprite(x, y, width, height, corners))
        return;
    // The texture may be larger than the image, so coordinates are measured against the texture.
    float const tw = static_cast<float>(m_texture->width());
    float const th = static_cast<float>(m_texture->height());
    // In a 128x64 texture holding a 100x60 image, the whole image ends at u1 = 100 / 128 = 0.78125
    // and v1 = 60 / 64 = 0.9375.
    float const u0 = srcX / tw;
    float const u1 = (srcX + srcWidth) / tw;
    float const v0 = srcY / th;
    float const v1 = (srcY + srcHeight) / th;
    // Same order as the corners from placeSprite: top-left, top-right, bottom-left, bottom-right.
    math::float2 const texcoords[4] = {{u0, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
    m_context->getBatcher().render(GL_RenderBatcher::TYPE_IMAGE_QUAD, spriteShader(), corners, texcoords, nullptr,
                                   this, 1);
}

// The texture coordinates go to the batcher unchanged, so for a padded texture the caller must
// already have measured them against the texture's size.
void GL_Image::draw(Context*, float x, float y, float width, float height, math::float2 const* texcoords)
{
    RenderState2D const& state = m_context->getRenderState2D();
    math::float3 corners[4];
    // No off-screen test is made on this path, as these corners are not yet device coordinates.
    if (state.worldCoordinates)
    {
        // The batch's world transform and the projection place these.
        corners[0] = math::float3(x, y, 0);
        corners[1] = math::float3(x + width, y, 0);
        corners[2] = math::float3(x, y + height, 0);
        corners[3] = math::float3(x + width, y + height, 0);
    }
    else if (!Placement2D(state, m_context->width(), m_context->height())
                  .placeSprite(x, y, width, height, corners))
        return;
    m_context->getBatcher().render(GL_RenderBatcher::TYPE_IMAGE_QUAD, spriteShader(), corners, texcoords, nullptr,
                                   this, 1);
}

void GL_Image::draw(Context* context, math::float3 const* corners, math::float2 const* texcoords, Shader* shader)
{
    draw(context, corners, texcoords, nullptr, shader);
}

// Takes four corners in screen pixels and applies neither translation, rotation nor scale from the
// render state. On an 800x600 target, the corner (400, 150) becomes (0, 0.5); y is flipped because
// pixels count downwards and device coordinates upwards.
void GL_Image::draw(Context*, math::float3 const* corners, math::float2 const* texcoords,
                    math::float4 const* colors, Shader* shader)
{
    float const w = static_cast<float>(m_context->width());
    float const h = static_cast<float>(m_context->height());
    math::float3 device[4];
    for (int i = 0; i < 4; ++i)
        device[i] = math::float3(2 * corners[i].x / w - 1, 1 - 2 * corners[i].y / h, corners[i].z);
    if (Placement2D::offScreen(device, 4))
        return;
    // A shader given by the caller wins. Otherwise the texture's format alone decides.
    if (!shader)
        shader = m_texture->format().hasAlpha() ? m_context->getSpriteAlphaShader() : m_context->getSpriteShader();
    m_context->getBatcher().render(GL_RenderBatcher::TYPE_IMAGE_QUAD, shader, device, texcoords, colors, this, 1);
}

Shader* GL_Image::spriteShader() const
{
    // An opaque texture also needs the alpha shader once the render state fades it, for example
    // with an alphaFactor of 0.5.
    bool const alpha = m_texture->format().hasAlpha() || m_context->getRenderState2D().alphaFactor < 1;
    return alpha ? m_context->getSpriteAlphaShader() : m_context->getSpriteShader();
}

void GL_Image::blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
                   SurfaceFormat const& format)
{
    m_texture->blt(x, y, data, pitch, mip, width, height, format);
}

void GL_Image::clear()
{
    ORV_ASSERT(!"Not implemented!");
}

void GL_Image::lock(LockType type)
{
    m_texture->lock(type);
}

void GL_Image::unlock()
{
    m_texture->unlock();
}

SurfaceFormat GL_Image::format() const
{
    return m_texture->format();
}

void GL_Image::getData(void** data, int* pitch) const
{
    m_texture->getData(data, pitch);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
