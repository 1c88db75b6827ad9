/*
 * Turns each draw call into one ImageQuad handed to the context's addImageQuad, and leaves
 * locking, pixel copies and readback to the texture. The draw overloads differ only in how they
 * fill the quad, and each stamps it with its number, 1 to 4, so a record shows which one was
 * called. The two that take corners share drawCorners. A draw must be given the same context the
 * image was built with.
 */
#include <gr/FakeImage.h>
#include <gr/FakeContext.h>
#include <lang/Assert.h>

namespace testsupport
{
FakeImage::FakeImage(FakeContext* context, FakeTexture* texture) : m_context(context), m_texture(texture)
{
    // The other methods use the texture without a null test, so a null one is stopped here.
    ORV_ASSERT(texture);
}

FakeImage::~FakeImage()
{
    // An image without a context can still be destroyed. The texture member is alive during this
    // call, since members go only after the destructor's body.
    if (m_context)
        m_context->imageDestroyed(this);
}

void FakeImage::lock(LockType type)
{
    m_texture->lock(type);
}

void FakeImage::unlock()
{
    m_texture->unlock();
}

void FakeImage::draw(gr::Context* context, float x, float y, int srcX, int srcY, int srcWidth, int srcHeight,
                     float width, float height)
{
    ORV_ASSERT(context == m_context);
    FakeContext::ImageQuad q;
    q.overload = 1;
    q.setPosition(x, y, width, height);
    q.srcX = srcX;
    q.srcY = srcY;
    q.srcWidth = srcWidth;
    q.srcHeight = srcHeight;
    // The sizes become floats so that the divisions below keep their fractions. In a 64 by 32
    // texture, a 32 by 16 source at (16, 8) gives u from 0.25 to 0.75 and v from 0.25 to 0.75.
    float const tw = static_cast<float>(m_texture->width());
    float const th = static_cast<float>(m_texture->height());
    float const u0 = srcX / tw;
    float const v0 = srcY / th;
    float const u1 = (srcX + srcWidth) / tw;
    float const v1 = (srcY + srcHeight) / th;
    q.texcoords[0] = math::float2(u0, v0);
    q.texcoords[1] = math::float2(u1, v0);
    q.texcoords[2] = math::float2(u0, v1);
    q.texcoords[3] = math::float2(u1, v1);
    m_context->addImageQuad(this, q);
}

void FakeImage::draw(gr::Context* context, float x, float y, float width, float height,
                     math::float2 const* texcoords)
{
    ORV_ASSERT(context == m_context);
    FakeContext::ImageQuad q;
    q.overload = 2;
    q.setPosition(x, y, width, height);
    // Exactly four coordinates are read, so the caller's array must hold that many.
    for (int i = 0; i < 4; ++i)
        q.texcoords[i] = texcoords[i];
    m_context->addImageQuad(this, q);
}

void FakeImage::draw(gr::Context* context, math::float3 const* corners, math::float2 const* texcoords,
                     gr::Shader* shader)
{
    drawCorners(context, 3, corners, texcoords, nullptr, shader);
}

void FakeImage::draw(gr::Context* context, math::float3 const* corners, math::float2 const* texcoords,
                     math::float4 const* colors, gr::Shader* shader)
{
    drawCorners(context, 4, corners, texcoords, colors, shader);
}

void FakeImage::drawCorners(gr::Context* context, int overload, math::float3 const* corners,
                            math::float2 const* texcoords, math::float4 const* colors, gr::Shader* shader)
{
    ORV_ASSERT(context == m_context);
    FakeContext::ImageQuad q;
    q.overload = overload;
    for (int i = 0; i < 4; ++i)
    {
        q.corners[i] = corners[i];
        q.texcoords[i] = texcoords[i];
        if (colors)
            q.colors[i] = colors[i];
    }
    // Overload 3 passes null colors; this flag tells such a quad from one whose colors were given.
    q.hasColors = colors != nullptr;
    q.shader = shader;
    m_context->addImageQuad(this, q);
}

void FakeImage::blt(int x, int y, void const* data, int pitch, int mip, int width, int height,
                    gr::SurfaceFormat const& format)
{
    m_texture->blt(x, y, data, pitch, mip, width, height, format);
}

void FakeImage::clear()
{
    ORV_ASSERT(!"Not implemented!");
}

void FakeImage::getData(void** data, int* pitch) const
{
    m_texture->getData(data, pitch);
}
} // namespace testsupport
