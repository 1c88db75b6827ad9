/*
 * Parses the headers and colour map of a BMP and leaves the stream at the first pixel row, from
 * where the shared scanline reader continues. The info header's own length selects its layout, and
 * the depth then decides whether a palette follows. Uncompressed images of 4 to 32 bits per pixel
 * are accepted; other input throws IOException. Size and format members are set after the header
 * fields have passed their checks.
 */
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include <cstdint>
#include <cstring>
#include <string>

namespace img
{
namespace
{
[[noreturn]] void corrupted(io::InputStream const& in, char const* what)
{
    lang::throwError(io::IOException(lang::Format(std::string("BMP {0} header corrupted, ") + what, in.toString())));
}

// The text in what becomes part of the format string, so its {1} is filled by value. The 64-bit
// type lets unsigned 32-bit fields print without turning negative.
[[noreturn]] void corrupted(io::InputStream const& in, char const* what, std::int64_t value)
{
    lang::throwError(
        io::IOException(lang::Format(std::string("BMP {0} header corrupted, ") + what, in.toString(), value)));
}

[[noreturn]] void badSize(io::InputStream const& in, std::int64_t width, std::int64_t height)
{
    lang::throwError(io::IOException(lang::Format("BMP {0} header corrupted, invalid size ({1}x{2})", in.toString(),
                                                  std::to_string(width), std::to_string(height))));
}
} // namespace

void ImageReader::readHeader_bmp()
{
    std::uint8_t file[14];
    readFully(*m_in, file, sizeof(file));
    // The file starts with the letters B and M, which read as a little-endian number give 0x4D42.
    if (getUInt16LE(file, 0) != 0x4D42)
        corrupted(*m_in, "id invalid");
    std::uint32_t const dataOffset = getUInt32LE(file, 10);

    std::uint8_t info[64];
    std::memset(info, 0, sizeof(info));
    readFully(*m_in, info, 4);
    std::uint32_t const infoSize = getUInt32LE(info, 0);
    // The size counts its own four bytes. These bounds keep the next read inside info and its
    // length from going negative.
    if (infoSize < 12 || infoSize > 64)
        corrupted(*m_in, "header wrong size");
    readFully(*m_in, info + 4, static_cast<int>(infoSize) - 4);

    std::int64_t width;
    std::int64_t height;
    int bits;
    int entries = 0;
    int entrySize = 4;
    // The shortest header has unsigned 16-bit sizes and 3-byte palette entries, and no count of
    // used colours, so 8 bits mean a full 256 entries.
    if (infoSize == 12)
    {
        width = getUInt16LE(info, 4);
        height = getUInt16LE(info, 6);
        bits = static_cast<int>(getUInt16LE(info, 10));
        if (bits != 24 && bits != 8)
            corrupted(*m_in, "invalid bits per pixel ({1})", bits);
        if (bits == 8)
            entries = 256;
        entrySize = 3;
    }
    else if (infoSize == 40 || infoSize == 64)
    {
        // The cast to signed comes before the widening: 0xFFFFFFFF must become -1, not 4294967295.
        width = static_cast<std::int32_t>(getUInt32LE(info, 4));
        height = static_cast<std::int32_t>(getUInt32LE(info, 8));
        unsigned const planes = getUInt16LE(info, 12);
        bits = static_cast<int>(getUInt16LE(info, 14));
        std::uint32_t const compression = getUInt32LE(info, 16);
        std::int32_t const colorsUsed = static_cast<std::int32_t>(getUInt32LE(info, 32));
        if (bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            corrupted(*m_in, "invalid bits per pixel ({1})", bits);
        if (planes != 1)
            corrupted(*m_in, "invalid planes ({1})", planes);
        if (compression != 0)
            corrupted(*m_in, "invalid compression ({1})", compression);
        // For deeper images entries stays 0, and a colour table in the file is passed over with
        // the gap before the pixels.
        if (bits <= 8)
        {
            // A count of zero stands for the full palette, 16 entries for 4 bits and 256 for 8.
            // More than 256 would break readColorMap's precondition.
            std::int64_t const used = colorsUsed < 1 ? (1 << bits) : colorsUsed;
            if (used > 256)
                corrupted(*m_in, "invalid no of used colors ({1})", used);
            entries = static_cast<int>(used);
        }
    }
    else
    {
        corrupted(*m_in, "invalid compression ({1})", 0);
    }
    // Rows stored top first (a negative height) are refused with the rest of the bad sizes.
    if (!detail::validImageSize(width, height))
        badSize(*m_in, width, height);

    if (entries > 0)
        readColorMap(*m_in, entrySize, entries, m_palette);

    // Gap between what has been read and the pixel data. With a 40-byte header and 256 entries of
    // 4 bytes, 14 + 40 + 1024 = 1078 bytes are gone, so an offset of 1078 skips nothing and a
    // smaller one is refused.
    std::int64_t const skip = static_cast<std::int64_t>(dataOffset) - 14 - infoSize -
                              static_cast<std::int64_t>(entries) * entrySize;
    if (skip < 0)
        corrupted(*m_in, "invalid pixel data offset ({1})", dataOffset);
    skipFully(static_cast<std::uint64_t>(skip));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = bits;
    // Rows are padded to multiples of four bytes: 5 pixels of 24 bits give (120 + 31) / 32 * 4 =
    // 16.
    m_pitch = static_cast<int>((static_cast<std::int64_t>(bits) * width + 31) / 32 * 4);
    detail::checkDataFits(*m_in, width, height, static_cast<std::int64_t>(m_pitch) * height, detail::bytesLeft(*m_in));
    m_mipLevels = 1;
    m_surfaces = 1;
    m_bottomUp = true;
    switch (bits)
    {
    case 4:
        m_fmt = gr::SurfaceFormat::SURFACE_P4;
        // Matches the red-first order in which readColorMap stored the entries.
        m_palfmt = gr::SurfaceFormat::SURFACE_X8B8G8R8;
        break;
    case 8:
        m_fmt = gr::SurfaceFormat::SURFACE_P8;
        m_palfmt = gr::SurfaceFormat::SURFACE_X8B8G8R8;
        break;
    case 16:
        m_fmt = gr::SurfaceFormat::SURFACE_R5G5B5;
        break;
    case 24:
        m_fmt = gr::SurfaceFormat::SURFACE_R8G8B8;
        break;
    default:
        m_fmt = gr::SurfaceFormat::SURFACE_X8R8G8B8;
        break;
    }
}
} // namespace img
