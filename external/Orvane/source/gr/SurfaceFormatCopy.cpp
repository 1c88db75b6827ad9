/*
 * Copies a rectangle of pixels between formats by feeding a RowConverter one row at a time.
 * Uncompressed sources go straight to it. Compressed ones are first decoded into a temporary
 * 32-bit buffer: DXT and ETC1 in strips of four rows, PVRTC as a whole image. The sizes are
 * checked before that buffer is allocated, and the destination is never compressed.
 */
#include <gr/SurfaceFormat.h>
#include <gr/DXTDecoder.h>
#include <gr/ETCDecoder.h>
#include <gr/PVRTCDecoder.h>
#include <gr/detail/RowConverter.h>
#include <lang/Assert.h>
#include "LittleEndian.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gr
{
namespace
{
// The row number is widened before multiplying, so the offset is not limited to int, and a
// negative pitch steps backwards through memory.
std::uint8_t* rowAt(void* base, std::ptrdiff_t pitch, int y)
{
    return static_cast<std::uint8_t*>(base) + static_cast<std::ptrdiff_t>(y) * pitch;
}

std::uint8_t const* rowAt(void const* base, std::ptrdiff_t pitch, int y)
{
    return static_cast<std::uint8_t const*>(base) + static_cast<std::ptrdiff_t>(y) * pitch;
}

// DXT data a row of blocks at a time: the blocks decoded into four rows of A8R8G8B8 pixels,
// then each visible row converted in one call.
void copyDXT(detail::RowConverter const& converter, std::uint8_t* dst, int dstpitch, SurfaceFormat const& srcfmt,
             void const* src, int srcpitch, int width, int height)
{
    // The source pitch counts bytes from one row of blocks to the next, not from one pixel row to
    // the next.
    int const blockBytes = srcfmt.type() == SurfaceFormat::SURFACE_DXT1 ? 8 : 16;
    std::size_t const stripPitch = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> strip(stripPitch * 4);
    unsigned int pixels[16];
    for (int by = 0; by * 4 < height; ++by)
    {
        std::uint8_t const* block = rowAt(src, srcpitch, by);
        // The last strip may be short: with height 6 the second one has 2 rows. Only those are
        // written to the destination.
        int const rows = std::min(4, height - by * 4);
        for (int bx = 0; bx * 4 < width; ++bx, block += blockBytes)
        {
            switch (srcfmt.type())
            {
            case SurfaceFormat::SURFACE_DXT1:
                decodeBlockDXT1(block, pixels);
                break;
            case SurfaceFormat::SURFACE_DXT3:
                decodeBlockDXT3(block, pixels);
                break;
            default:
                decodeBlockDXT5(block, pixels);
                break;
            }
            // Blocks always decode to 16 pixels, but the strip is just width pixels wide. At width
            // 5 the second block contributes 1 column; copying all 4 would run into the next row.
            int const columns = std::min(4, width - bx * 4);
            for (int y = 0; y < rows; ++y)
            {
                // Each block covers 4 pixels of 4 bytes, hence 16 bytes per block across.
                std::uint8_t* out = strip.data() + y * stripPitch + static_cast<std::size_t>(bx) * 16;
                // Storing in fixed little-endian order gives the converter the same byte layout on
                // any host.
                for (int x = 0; x < columns; ++x, out += 4)
                    detail::storeLE<4>(out, pixels[y * 4 + x]);
            }
        }
        for (int y = 0; y < rows; ++y)
            converter.convert(rowAt(dst, dstpitch, by * 4 + y), strip.data() + y * stripPitch, width);
    }
}

// ETC1 data a row of blocks at a time, decoded to A8B8G8R8 pixels.
void copyETC(detail::RowConverter const& converter, std::uint8_t* dst, int dstpitch, void const* src, int width,
             int height)
{
    std::size_t const stripPitch = static_cast<std::size_t>(width) * 4;
    // Block rows are taken as tightly packed, without a pitch: width 5 gives 2 blocks, or 16
    // bytes.
    std::size_t const blockRowBytes = static_cast<std::size_t>((width + 3) / 4) * 8;
    std::vector<std::uint8_t> strip(stripPitch * 4);
    for (int by = 0; by * 4 < height; ++by)
    {
        int const rows = std::min(4, height - by * 4);
        // Passing the clipped row count keeps the decoder within the strip on the last, partial
        // row of blocks.
        ETCTextureDecompress(static_cast<std::uint8_t const*>(src) + by * blockRowBytes, static_cast<unsigned int>(width),
                             static_cast<unsigned int>(rows), strip.data(), stripPitch);
        for (int y = 0; y < rows; ++y)
            converter.convert(rowAt(dst, dstpitch, by * 4 + y), strip.data() + y * stripPitch, width);
    }
}

// PVRTC words depend on their neighbours, so the whole image is decoded first.
void copyPVRTC(detail::RowConverter const& converter, std::uint8_t* dst, int dstpitch, SurfaceFormat const& srcfmt,
               void const* src, int width, int height)
{
    bool const twoBits = srcfmt.type() == SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP ||
                         srcfmt.type() == SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP;
    // The source is read as one packed image, so only the decoded copy has a row pitch.
    std::size_t const pitch = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> image(pitch * height);
    decompressPVRTC(src, twoBits ? 1 : 0, width, height, image.data());
    for (int y = 0; y < height; ++y)
        converter.convert(rowAt(dst, dstpitch, y), image.data() + y * pitch, width);
}
} // namespace

void SurfaceFormat::copyPixels(void* dst, int dstpitch, SurfaceFormat const& dstpalfmt, void const* dstpal,
                               SurfaceFormat const& srcfmt, void const* src, int srcpitch,
                               SurfaceFormat const& srcpalfmt, void const* srcpal, int width, int height) const
{
    ORV_ASSERT(!compressed());
    // A compressed source cannot be converted to a destination of less than 8 bits per pixel.
    ORV_ASSERT(bitsPerPixel() >= 8 || !srcfmt.compressed());
    ORV_ASSERT(width >= 0 && height >= 0);

    if (!srcfmt.compressed())
    {
        // Built once and reused for all rows, since formats and palettes do not change during the
        // copy.
        detail::RowConverter const converter(*this, dstpalfmt, dstpal, srcfmt, srcpalfmt, srcpal);
        for (int y = 0; y < height; ++y)
            converter.convert(rowAt(dst, dstpitch, y), rowAt(src, srcpitch, y), width);
        return;
    }
    if (width == 0 || height == 0)
        return;

    // Refuses a source or a decoding buffer whose size does not fit.
    srcfmt.getMemoryUsage(width, height);
    // Must match the byte order each decoder produces. The comparison relies on the DXT formats
    // coming first among the compressed ones.
    SurfaceFormat const decoded(srcfmt.type() <= SURFACE_DXT5 ? SURFACE_A8R8G8B8 : SURFACE_A8B8G8R8);
    bool const strips = srcfmt.type() <= SURFACE_DXT5 || srcfmt.type() == SURFACE_ETC1_RGB_4BPP;
    // At 20000 by 30000 pixels, a DXT strip needs 320000 bytes and passes, while a full PVRTC
    // image needs 2400000000 and is refused.
    decoded.getMemoryUsage(width, strips ? 4 : height);

    // Decoded pixels carry their colours directly, so the source side has no palette.
    detail::RowConverter const converter(*this, dstpalfmt, dstpal, decoded, SurfaceFormat(), nullptr);
    std::uint8_t* const out = static_cast<std::uint8_t*>(dst);
    switch (srcfmt.type())
    {
    case SURFACE_DXT1:
    case SURFACE_DXT3:
    case SURFACE_DXT5:
        copyDXT(converter, out, dstpitch, srcfmt, src, srcpitch, width, height);
        break;
    case SURFACE_ETC1_RGB_4BPP:
        copyETC(converter, out, dstpitch, src, width, height);
        break;
    default:
        copyPVRTC(converter, out, dstpitch, srcfmt, src, width, height);
        break;
    }
}
} // namespace gr
