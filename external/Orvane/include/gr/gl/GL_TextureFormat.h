#ifndef GR_GL_GL_TEXTUREFORMAT_H
#define GR_GL_GL_TEXTUREFORMAT_H

#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Api.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * The GL format and type a texture of the format is uploaded with; the type is 0 for the
 * compressed formats (PVRTC, and ETC1 for contexts with its extension).
 * @exception gr::GraphicsException "Unsupported texture format: {0}" for every other format.
 */
void getGLFormat(SurfaceFormat const& format, GLenum* type, GLenum* glformat);

/**
 * The format a texture or image of a source format is made in: R8G8B8 becomes B8G8R8;
 * A8R8G8B8, P4 and P8 become A8B8G8R8; ETC1 becomes R5G6B5 and PVRTC A8B8G8R8 unless the
 * context has the extension to upload it compressed. Every other format stays.
 */
SurfaceFormat convertToCompatibleSurfaceFormat(SurfaceFormat const& format);
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
