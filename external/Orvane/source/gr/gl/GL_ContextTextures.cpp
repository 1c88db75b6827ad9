/*
 * Creates textures and images, either blank from a size and format or filled from an image file,
 * and keeps the context's creation and memory statistics. The file versions check the header
 * first, then call the blank version for storage and send the levels through readLevels into blt.
 * The blank versions convert the format to a compatible one and count the bytes of the first
 * level, so the file versions add just the bytes of the levels after it. If reading or uploading
 * throws, the half-filled object is deleted and the exception goes on to the caller.
 */
#include "GL_TextureSize.h"
#include <gr/GraphicsException.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Image.h>
#include <gr/gl/GL_Texture.h>
#include <gr/gl/GL_TextureFormat.h>
#include <img/ImageReader.h>
#include <io/BundleInputStream.h>
#include <io/FileFormat.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <cstdint>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
bool isPVRTC(SurfaceFormat const& format)
{
    // A range test, which relies on the PVRTC formats having consecutive values between these two
    // in SurfaceFormat.
    return format.type() >= SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP &&
           format.type() <= SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP;
}

// What a file says about its surfaces ends up in fatal assertions further on, so it is checked
// here, where a bad file is still the file's fault.
void checkImageFile(std::string const& name, img::ImageReader const& reader)
{
    int const w = reader.surfaceWidth();
    int const h = reader.surfaceHeight();
    // Comes first so that the mip and power-of-two tests below work on positive sizes.
    if (w < 1 || h < 1)
        lang::throwError(GraphicsException(lang::Format("Invalid image size ({1,d}x{2,d}) in {0}", name, w, h)));
    int const levels = reader.mipLevels();
    // The first level is the image itself and not a mip, so a file with 4 levels is compared as 3.
    // A file with no levels is refused too, which keeps the mip count passed on by the callers
    // from going negative.
    if (levels < 1 || levels - 1 > fullMipCount(w, h))
        lang::throwError(GraphicsException(
            lang::Format("Invalid mip level count {1,d} for a {2,d}x{3,d} image in {0}", name, levels, w, h)));
    if (isPVRTC(reader.format()) && !(isPowerOfTwo(w) && isPowerOfTwo(h)))
        lang::throwError(GraphicsException(
            lang::Format("PVRTC image {0} is not a power of two in size ({1,d}x{2,d})", name, w, h)));
}

// Reads every level of the file in the target's format and hands it to upload(level, bytes,
// pitch, width, height); returns the bytes of the levels after the first.
template <class Upload>
int readLevels(img::ImageReader& reader, SurfaceFormat const& target, Upload&& upload)
{
    int extraBytes = 0;
    // The size is asked for again on every pass, because upload needs the dimensions of the level
    // being read and not those of the first.
    for (int level = 0; level < reader.mipLevels(); ++level)
    {
        int const w = reader.surfaceWidth();
        int const h = reader.surfaceHeight();
        int const bytes = target.getMemoryUsage(w, h);
        // The pitch is the memory of a single row. At four bytes a pixel, a 64x32 level has a
        // pitch of 256 and takes 8192 bytes.
        int const pitch = target.getMemoryUsage(w, 1);
        // The buffer lives for one pass, so upload must be done with the pixels before it returns.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(bytes));
        reader.readSurface(pixels.data(), pitch, w, h, target, nullptr, SurfaceFormat());
        upload(level, pixels.data(), pitch, w, h);
        // The first level was counted when the texture or image was created. For a 16x16 file with
        // 5 levels at four bytes a pixel, 1024 bytes were counted then and 256 + 64 + 16 + 4 = 340
        // are returned here.
        if (level > 0)
            extraBytes += bytes;
    }
    return extraBytes;
}
} // namespace

// The texture may have another format than the one asked for, so callers that supply pixels must
// read format() back from it. The byte count covers the first level alone, whatever mips says.
Texture* GL_Context::createTexture(int width, int height, int mips, SurfaceFormat const& format, int usage)
{
    SurfaceFormat const compatible = convertToCompatibleSurfaceFormat(format);
    int const bytes = compatible.getMemoryUsage(width, height);
    // Constructed before the statistics change, so a constructor that throws leaves the counts as
    // they were.
    GL_Texture* texture = new GL_Texture(this, width, height, mips, compatible, usage);
    statistics().texturesCreated += 1;
    statistics().textureBytes += bytes;
    if (isTextureShadowingEnabled())
        m_textures.push_back(texture);
    return texture;
}

Texture* GL_Context::createTexture(std::string const& name)
{
    // The name serves both to open the bundled file and to guess its format.
    lang::Ptr<img::ImageReader> reader =
        new img::ImageReader(new io::BundleInputStream(name), io::guessFileFormat(name));
    checkImageFile(name, *reader);
    SurfaceFormat const fileFormat = reader->format();
    int const w = reader->surfaceWidth();
    int const h = reader->surfaceHeight();
    int const mips = reader->mipLevels() - 1;

    Texture* texture = createTexture(w, h, mips, fileFormat, USAGE_STATIC);
    try
    {
        texture->setName(name);
        // This is the converted format. readLevels decodes into it and blt is told the same, so
        // both sides agree on the layout of the pixels.
        SurfaceFormat const format = texture->format();
        lang::Debug::printf("Loading texture %s: %dx%d %s (as %s) mips: %d\n", name.c_str(), w, h,
                            fileFormat.toString(), format.toString(), mips);
        auto const upload = [&](int level, void const* pixels, int pitch, int lw, int lh) {
            texture->blt(0, 0, pixels, pitch, level, lw, lh, format);
        };
        statistics().textureBytes += readLevels(*reader, format, upload);
    }
    catch (...)
    {
        delete texture;
        throw;
    }
    return texture;
}

// Reads from a stream the caller supplies. Here the name opens nothing: it picks the file format,
// labels the texture and appears in messages.
Image* GL_Context::createImage(io::InputStream& in, std::string const& name)
{
    lang::Ptr<img::ImageReader> reader = new img::ImageReader(new io::InputStream(in), io::guessFileFormat(name));
    checkImageFile(name, *reader);
    SurfaceFormat const fileFormat = reader->format();
    int const w = reader->surfaceWidth();
    int const h = reader->surfaceHeight();
    int const mips = reader->mipLevels() - 1;

    Image* image = createImage(w, h, mips, fileFormat, USAGE_STATIC);
    try
    {
        // The image's texture can be larger than the file's surface, which is why the message
        // below prints both sizes. The pixels go to the top-left corner at 0, 0.
        Texture* texture = image->getTexture();
        texture->setName(name);
        SurfaceFormat const format = texture->format();
        lang::Debug::printf("Loading image %s: %dx%d %s (as %dx%d %s) mips: %d\n", name.c_str(), w, h,
                            fileFormat.toString(), texture->width(), texture->height(), format.toString(), mips);
        auto const upload = [&](int level, void const* pixels, int pitch, int lw, int lh) {
            image->blt(0, 0, pixels, pitch, level, lw, lh, format);
        };
        statistics().imageBytes += readLevels(*reader, format, upload);
    }
    catch (...)
    {
        delete image;
        throw;
    }
    return image;
}

Image* GL_Context::createImage(int width, int height, int mips, SurfaceFormat const& format, UsageFlags usage)
{
    SurfaceFormat const compatible = convertToCompatibleSurfaceFormat(format);
    int const bytes = compatible.getMemoryUsage(width, height);
    // GL_Image gets its texture from createTexture, so an image also counts in the texture
    // statistics. The image bytes are worked out from the requested size, not from a texture size
    // rounded up by GL_Image.
    GL_Image* image = new GL_Image(this, width, height, mips, compatible, usage);
    statistics().imagesCreated += 1;
    statistics().imageBytes += bytes;
    return image;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
