/*
 * Translates surface formats into what GL texture uploads take. convertToCompatibleSurfaceFormat
 * names the format a surface should have before upload, asking the driver's extensions about the
 * compressed ones. getGLFormat then turns a format into its pair of GL enums and raises a
 * GraphicsException for one it has no case for. The replacement formats chosen by the first all
 * have a case in the second, so converting comes first.
 */
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Extensions.h>
#include <gr/gl/GL_TextureFormat.h>
#include <lang/throwError.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
char const* const ETC1_EXTENSION = "GL_OES_compressed_ETC1_RGB8_texture";
char const* const PVRTC_EXTENSION = "GL_IMG_texture_compression_pvrtc";
} // namespace

// The outputs are written only after the switch, so an unsupported format raises its error before
// either is touched.
void getGLFormat(SurfaceFormat const& format, GLenum* type, GLenum* glformat)
{
    GLenum t = 0;
    GLenum f = 0;
    switch (format.type())
    {
    case SurfaceFormat::SURFACE_R8G8B8:
    case SurfaceFormat::SURFACE_B8G8R8:
        // Both channel orders give the same pair. GL reads GL_RGB bytes as red, green, blue in
        // memory order, so the pixels must lie that way whichever name the format carries.
        f = GL_RGB;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_A8R8G8B8:
    case SurfaceFormat::SURFACE_A8B8G8R8:
        f = GL_RGBA;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_R5G6B5:
        f = GL_RGB;
        t = GL_UNSIGNED_SHORT_5_6_5;
        break;
    case SurfaceFormat::SURFACE_L8:
        f = GL_LUMINANCE;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_A8L8:
        f = GL_LUMINANCE_ALPHA;
        t = GL_UNSIGNED_BYTE;
        break;
    case SurfaceFormat::SURFACE_R4G4B4A4:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_4_4_4_4;
        break;
    case SurfaceFormat::SURFACE_R5G5B5A1:
        f = GL_RGBA;
        t = GL_UNSIGNED_SHORT_5_5_5_1;
        break;
    case SurfaceFormat::SURFACE_A8:
        f = GL_ALPHA;
        t = GL_UNSIGNED_BYTE;
        break;
    // For the compressed formats t stays 0: glCompressedTexImage2D takes an internal format but no
    // component type.
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:
        f = GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:
        f = GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:
        f = GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:
        f = GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG;
        break;
    case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
        f = GL_ETC1_RGB8_OES;
        break;
    default:
        lang::throwError(GraphicsException(lang::Format("Unsupported texture format: {0}", format.toString())));
    }
    *type = t;
    *glformat = f;
}

// Only names the target format; the pixels are not touched here. Converting a result again gives
// the same format.
SurfaceFormat convertToCompatibleSurfaceFormat(SurfaceFormat const& format)
{
    switch (format.type())
    {
    case SurfaceFormat::SURFACE_R8G8B8:
        return SurfaceFormat::SURFACE_B8G8R8;
    case SurfaceFormat::SURFACE_A8R8G8B8:
    // getGLFormat has no palette case, so paletted formats widen to 32 bits. The A8R3G3B2 kinds do
    // too, as their 8 alpha bits would not fit the 4 of R4G4B4A4.
    case SurfaceFormat::SURFACE_P4:
    case SurfaceFormat::SURFACE_P8:
    case SurfaceFormat::SURFACE_A8R3G3B2:
    case SurfaceFormat::SURFACE_A8R3G2B3:
        return SurfaceFormat::SURFACE_A8B8G8R8;
    // The formats GL has no upload for become the nearest one it has, losing nothing: opaque
    // ones stay opaque, 16-bit ones stay 16 bits where a 16-bit upload holds them.
    case SurfaceFormat::SURFACE_X8R8G8B8:
    case SurfaceFormat::SURFACE_X8B8G8R8:
    // Needs 24 bits, since 5-6-5 would drop one bit each of red and blue.
    case SurfaceFormat::SURFACE_R6G6B6:
        return SurfaceFormat::SURFACE_B8G8R8;
    case SurfaceFormat::SURFACE_R5G5B5:
    case SurfaceFormat::SURFACE_X4R4G4B4:
    case SurfaceFormat::SURFACE_R3G3B2:
    case SurfaceFormat::SURFACE_R3G2B3:
        return SurfaceFormat::SURFACE_R5G6B5;
    case SurfaceFormat::SURFACE_A1R5G5B5:
    case SurfaceFormat::SURFACE_A1B5G5R5:
        return SurfaceFormat::SURFACE_R5G5B5A1;
    case SurfaceFormat::SURFACE_A4R4G4B4:
    case SurfaceFormat::SURFACE_A4B4G4R4:
        return SurfaceFormat::SURFACE_R4G4B4A4;
    case SurfaceFormat::SURFACE_ETC1_RGB_4BPP:
        // ETC1 carries no alpha, so an opaque 16-bit format can stand in for it.
        return hasGLExtension(ETC1_EXTENSION) ? format : SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5);
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP:
    case SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP:
    case SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP:
        // Decoded in software where the driver cannot take PVRTC (every desktop driver).
        return hasGLExtension(PVRTC_EXTENSION) ? format : SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8);
    // Passed on unchanged, whether GL takes it or not; an unsupported one shows up only in
    // getGLFormat.
    default:
        return format;
    }
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
