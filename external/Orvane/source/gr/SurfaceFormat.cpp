/*
 * Answers questions about a pixel format from a descriptor table indexed by the format value, and
 * computes how many bytes an image needs. Block-compressed formats get their own arithmetic,
 * because their size follows from blocks and minimum dimensions rather than from bits per pixel.
 * Single-row copies are handed to a RowConverter built for the call.
 */
#include <gr/SurfaceFormat.h>
#include <gr/GraphicsException.h>
#include <gr/detail/RowConverter.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include "FormatTables.h"
#include <algorithm>
#include <climits>
#include <cstdint>

namespace gr
{
namespace
{
// Saturates instead of wrapping, so an absurd size stays absurd and is refused.
std::uint64_t multiply(std::uint64_t a, std::uint64_t b)
{
    if (b != 0 && a > UINT64_MAX / b)
        return UINT64_MAX;
    return a * b;
}
} // namespace

SurfaceFormat::SurfaceFormat(SurfaceFormatType type) : m_type(type)
{
    // Table rows must stand in enum order; the second check catches a row that is out of place.
    ORV_ASSERT(type >= 0 && type < SURFACE_LAST);
    ORV_ASSERT((SurfaceFormatType)detail::FORMATDESC[type][0] == type);
}

int SurfaceFormat::bitsPerPixel() const
{
    return detail::FORMATDESC[m_type][1];
}

bool SurfaceFormat::hasAlpha() const
{
    // These compressed formats are answered here without consulting the table's alpha column.
    switch (m_type)
    {
    case SURFACE_DXT1:
    case SURFACE_DXT3:
    case SURFACE_DXT5:
    case SURFACE_RGBA_PVRTC_GL_2BPP:
    case SURFACE_RGBA_PVRTC_GL_4BPP:
        return true;
    default:
        return detail::FORMATDESC[m_type][5] != 0;
    }
}

bool SurfaceFormat::compressed() const
{
    // A range test, so the compressed formats must stay contiguous in the enum, from DXT1 to ETC1.
    return m_type >= SURFACE_DXT1 && m_type <= SURFACE_ETC1_RGB_4BPP;
}

char const* SurfaceFormat::toString() const
{
    ORV_ASSERT(m_type >= 0 && m_type < SURFACE_LAST);
    return detail::FORMAT_NAMES[m_type];
}

int SurfaceFormat::getMemoryUsage(int width, int height) const
{
    if (width < 0 || height < 0)
        lang::throwError(GraphicsException(
            lang::Format("Invalid surface size {0,d} by {1,d} in {2}", width, height, toString())));

    std::uint64_t const w = static_cast<std::uint64_t>(width);
    std::uint64_t const h = static_cast<std::uint64_t>(height);
    // Partial blocks count whole: 5 by 5 pixels give 2 by 2 blocks, or 32 bytes in DXT1.
    std::uint64_t const blocks = multiply((w + 3) / 4, (h + 3) / 4);
    std::uint64_t bytes = 0;
    switch (m_type)
    {
    case SURFACE_DXT1:
        bytes = multiply(blocks, 8);
        break;
    case SURFACE_DXT3:
    case SURFACE_DXT5:
        bytes = multiply(blocks, 16);
        break;
    case SURFACE_RGB_PVRTC_GL_2BPP:
    case SURFACE_RGBA_PVRTC_GL_2BPP:
        // Small images are padded to 16 by 8 pixels, so 8 by 8 takes 128 / 4 = 32 bytes.
        bytes = multiply(std::max<std::uint64_t>(w, 16), std::max<std::uint64_t>(h, 8)) / 4;
        break;
    case SURFACE_RGB_PVRTC_GL_4BPP:
    case SURFACE_RGBA_PVRTC_GL_4BPP:
        // The minimum here is 8 by 8 pixels, so 4 by 4 takes 64 / 2 = 32 bytes.
        bytes = multiply(std::max<std::uint64_t>(w, 8), std::max<std::uint64_t>(h, 8)) / 2;
        break;
    case SURFACE_ETC1_RGB_4BPP:
        // Whole 4 by 4 blocks of 8 bytes, whatever the size.
        bytes = multiply(blocks, 8);
        break;
    // For 4 bits per pixel, 5 by 3 pixels take (20 + 7) / 8 = 3 bytes a row, 9 in all.
    default:
        // Rows start on whole bytes, so a 4-bit row of odd width takes its last byte whole.
        bytes = multiply((multiply(w, static_cast<std::uint64_t>(bitsPerPixel())) + 7) / 8, h);
        break;
    }
    // The result is an int, so the 64-bit total is checked before it is narrowed. Saturated
    // products are refused here as well.
    if (bytes > static_cast<std::uint64_t>(INT_MAX))
        lang::throwError(GraphicsException(lang::Format(
            "Surface of {0,d} by {1,d} pixels in {2} needs more than 2147483647 bytes", width, height, toString())));
    return static_cast<int>(bytes);
}

void SurfaceFormat::checkRowFormats(SurfaceFormat const& dstpalfmt, SurfaceFormat const& srcfmt,
                                    SurfaceFormat const& srcpalfmt) const
{
    ORV_ASSERT(!compressed());
    ORV_ASSERT(!srcfmt.compressed());
    ORV_ASSERT(srcfmt.m_type != SURFACE_UNKNOWN);
    ORV_ASSERT(srcpalfmt.m_type != SURFACE_P4 && srcpalfmt.m_type != SURFACE_P8);
    ORV_ASSERT(dstpalfmt.m_type != SURFACE_P4 && dstpalfmt.m_type != SURFACE_P8);
}

void SurfaceFormat::copyPixels(void* dst, SurfaceFormat const& dstpalfmt, void const* dstpal,
                               SurfaceFormat const& srcfmt, void const* src, SurfaceFormat const& srcpalfmt,
                               void const* srcpal, int count) const
{
    ORV_ASSERT(count >= 0);
    detail::RowConverter(*this, dstpalfmt, dstpal, srcfmt, srcpalfmt, srcpal).convert(dst, src, count);
}
} // namespace gr
