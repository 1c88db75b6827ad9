#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Image.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
#if ORVANE_GLES == 1
int roundUpToPowerOfTwo(int size)
{
    int rounded = 1;
    while (rounded < size)
        rounded <<= 1;
    return rounded;
}
#endif
} // namespace

GL_Image::GL_Image(GL_Context* context, int width, int height, int mips, SurfaceFormat const& format, int usage)
    : m_context(context), m_width(width), m_height(height)
{
    int textureWidth = width;
    int textureHeight = height;
#if ORVANE_GLES == 1
    if (!context->isExtensionSupported("GL_APPLE_texture_2D_limited_npot") &&
        !context->isExtensionSupported("GL_OES_texture_npot"))
    {
        textureWidth = roundUpToPowerOfTwo(width);
        textureHeight = roundUpToPowerOfTwo(height);
    }
#endif
    m_texture = context->createTexture(textureWidth, textureHeight, mips, format, usage);
}

GL_Image::~GL_Image()
{
    if (m_context->getBatcher().getImage() != this)
        return;
    try
    {
        m_context->getBatcher().flush();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("Drawing the batch of a destroyed image failed: %s\n", e.getMessage().format().c_str());
    }
}

void GL_Image::draw(Context*, float, float, int, int, int, int, float, float) {}

void GL_Image::draw(Context*, float, float, float, float, math::float2 const*) {}

void GL_Image::draw(Context* context, math::float3 const* corners, math::float2 const* texcoords, Shader* shader)
{
    draw(context, corners, texcoords, nullptr, shader);
}

void GL_Image::draw(Context*, math::float3 const*, math::float2 const*, math::float4 const*, Shader*) {}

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
