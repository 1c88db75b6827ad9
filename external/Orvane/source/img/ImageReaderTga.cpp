/*
 * Reads Targa images from the reader's stream. The header step checks the 18 header bytes, loads
 * the colour map if there is one and sets the size, pitch, row order and surface format. The row
 * step expands one run-length coded row, using the width and depth that the header step stored.
 * Both consume the stream in file order, so the header comes first and the rows follow in
 * sequence.
 */
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace img
{
namespace
{
[[noreturn]] void invalid(io::InputStream const& in, char const* pattern)
{
    lang::throwError(io::IOException(lang::Format(pattern, in.toString())));
}

bool greyscale(int imageType)
{
    return imageType == 3 || imageType == 11;
}
} // namespace

void ImageReader::readHeader_tga()
{
    std::uint8_t header[18];
    readFully(*m_in, header, sizeof(header));
    int const idLength = header[0];
    int const mapType = header[1];
    int const imageType = header[2];
    unsigned const firstIndex = getUInt16LE(header, 3);
    unsigned const mapLength = getUInt16LE(header, 5);
    int const entryBits = header[7];
    int const width = static_cast<int>(getUInt16LE(header, 12));
    int const height = static_cast<int>(getUInt16LE(header, 14));
    int const depth = header[16];
    int const descriptor = header[17];

    if (mapType > 1 || depth % 8 != 0 || (descriptor & 0xC0) != 0)
        invalid(*m_in, "Invalid bits per pixel in {0}");
    if (imageType > 8 && depth < 8)
        invalid(*m_in, "RLE Targa ({0}) not supported with 4-bit images");
    // Without a format the rows could not be converted; greyscale has no palette to go through.
    bool const knownDepth = greyscale(imageType) ? depth == 8 || depth == 16
                                                 : depth == 8 || depth == 16 || depth == 24 || depth == 32;
    if (!knownDepth)
        invalid(*m_in, "Invalid bits per pixel in {0}");
    if (!detail::validImageSize(width, height))
        lang::throwError(io::IOException(detail::invalidImageSize(m_in->toString(), width, height)));
    // The id field sits between the header and the colour map, so it has to be passed over even
    // though its content is not used.
    skipFully(static_cast<std::uint64_t>(idLength));

    if (mapLength == 0)
    {
        if (mapType != 0)
            invalid(*m_in, "Invalid color map type in {0}");
    }
    else
    {
        // The entries buffer below holds 256 two-byte colours, so a longer map must be refused
        // before it is read.
        if (mapLength > 256 || firstIndex != 0)
            invalid(*m_in, "Invalid color map length in {0}");
        int const count = static_cast<int>(mapLength);
        if (entryBits == 15 || entryBits == 16)
        {
            // Two bytes of 5-bit channels each; widened here so the palette keeps its byte order.
            std::uint8_t entries[256 * 2];
            readFully(*m_in, entries, count * 2);
            gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_X8B8G8R8)
                .copyPixels(m_palette, gr::SurfaceFormat(), nullptr, gr::SurfaceFormat::SURFACE_R5G5B5, entries,
                            gr::SurfaceFormat(), nullptr, count);
        }
        else if (entryBits == 24 || entryBits == 32)
        {
            readColorMap(*m_in, entryBits / 8, count, m_palette);
        }
        else
        {
            invalid(*m_in, "Invalid color map entry size in {0}");
        }
    }

    m_width = width;
    m_height = height;
    m_bitsPerPixel = depth;
    m_pitch = (depth + 7) / 8 * width;
    m_mipLevels = 1;
    m_surfaces = 1;
    // Bit 0x20 set means that the top row comes first; when it is clear, the file starts with the
    // bottom row.
    m_bottomUp = (descriptor & 0x20) == 0;
    m_rle = imageType > 8;
    // A run covers at most 128 pixels and ends with its row, so a coded row takes a packet
    // byte and a pixel per 128 pixels at least.
    std::int64_t const bytesPerPixel = (depth + 7) / 8;
    // A coded 24-bit row 300 pixels wide needs at least (300 + 127) / 128 = 3 packets of 1 + 3
    // bytes, 12 in all, against a plain pitch of 900.
    std::int64_t const rowBytes = m_rle ? (width + 127) / 128 * (1 + bytesPerPixel) : m_pitch;
    // Runs after the id and colour map are consumed, so the bytes left are counted from the start
    // of the pixel data.
    detail::checkDataFits(*m_in, width, height, rowBytes * height, detail::bytesLeft(*m_in));
    if (greyscale(imageType))
    {
        m_fmt = depth == 8 ? gr::SurfaceFormat::SURFACE_L8 : gr::SurfaceFormat::SURFACE_A8L8;
        return;
    }
    switch (depth)
    {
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
        m_fmt = gr::SurfaceFormat::SURFACE_A8R8G8B8;
        break;
    }
}

void ImageReader::readScanline_tgaRLE(std::uint8_t* row)
{
    int const b = m_bitsPerPixel / 8;
    std::uint8_t pixels[128 * 4];
    int x = 0;
    while (x < m_width)
    {
        std::uint8_t packet;
        readFully(*m_in, &packet, 1);
        // The low seven bits hold the count less one and the top bit marks a run: 0x83 repeats one
        // pixel 4 times, 0x03 is followed by 4 separate pixels. The count is at least 1, so x
        // advances on each pass.
        int const n = (packet & 0x7F) + 1;
        if ((packet & 0x80) == 0)
        {
            // The whole packet is read even when it crosses the row end, which leaves the stream
            // at the next packet byte. With a width of 10 and x at 8, a packet of 4 keeps 2
            // pixels.
            readFully(*m_in, pixels, n * b);
            int const kept = std::min(n, m_width - x);
            std::memcpy(row + x * b, pixels, static_cast<std::size_t>(kept * b));
            x += kept;
        }
        else
        {
            readFully(*m_in, pixels, b);
            // The rest of a run past the row end is dropped, not carried into the next row.
            int const end = std::min(x + n, m_width);
            for (; x < end; ++x)
                std::memcpy(row + x * b, pixels, static_cast<std::size_t>(b));
        }
    }
}
} // namespace img
