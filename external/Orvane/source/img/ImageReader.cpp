/*
 * Turns an image stream into pixel surfaces in the format the caller asks for. The constructor
 * parses the header and leaves source format, palette, pitch and size in the members, which
 * readSurface then relies on. For BMP, TGA, JPG and PNG the pixels are decoded during readSurface,
 * so the stream must stay where the header parser left it; PVR surfaces already sit in
 * m_surfaceBuffer and are handed out one per call. The byte helpers at the end serve the format
 * parsers and throw IOException when the stream ends early.
 */
#include <img/ImageReader.h>
#include <gr/detail/RowConverter.h>
#include <io/IOException.h>
#include <io/readUpTo.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include "JpegDecoder.h"
#include "PngDecoder.h"
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

namespace img
{
ImageReader::ImageReader(lang::Ptr<io::InputStream> const& in, io::FileFormat fileFormat)
    : m_in(in), m_width(0), m_height(0), m_bitsPerPixel(0), m_pitch(0), m_mipLevels(1), m_surfaces(0),
      m_surfaceIndex(0), m_fileFormat(fileFormat), m_bottomUp(false), m_rle(false), m_cubeMap(false)
{
    ORV_ASSERT(m_in);
    // Palette entries that a file leaves out stay zero, so a pixel index beyond a short colour map
    // still reads defined data.
    std::memset(m_palette, 0, sizeof(m_palette));
    switch (fileFormat)
    {
    case io::FILEFORMAT_BMP:
        readHeader_bmp();
        break;
    case io::FILEFORMAT_TGA:
        readHeader_tga();
        break;
    case io::FILEFORMAT_JPG:
        readHeader_jpg();
        break;
    case io::FILEFORMAT_PNG:
        readHeader_png();
        break;
    case io::FILEFORMAT_PVR:
        readHeader_pvr();
        break;
    default:
        lang::throwError(
            io::IOException(lang::Format("Unsupported image file format while reading {0}", m_in->toString())));
    }
}

ImageReader::~ImageReader()
{
}

// The caller passes the size of the current surface, which for PVR changes from one call to the
// next as the mip levels shrink.
void ImageReader::readSurface(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                              void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat)
{
    ORV_ASSERT(w == surfaceWidth());
    ORV_ASSERT(h == surfaceHeight());
    switch (m_fileFormat)
    {
    case io::FILEFORMAT_JPG:
        readSurface_jpg(dst, pitch, w, h, dstFormat, dstPalette, dstPaletteFormat);
        break;
    case io::FILEFORMAT_PNG:
        readSurface_png(dst, pitch, w, h, dstFormat, dstPalette, dstPaletteFormat);
        break;
    case io::FILEFORMAT_BMP:
    case io::FILEFORMAT_TGA:
        readScanlines(dst, pitch, w, h, dstFormat, dstPalette, dstPaletteFormat);
        break;
    default:
        readSurfaceFromSurfaceBuffer(dst, pitch, w, h, dstFormat, dstPalette, dstPaletteFormat);
        break;
    }
}

// Rows come in file order, so calls must run from the first stored row on; a short read throws
// from readFully.
void ImageReader::readRow(std::uint8_t* row)
{
    if (m_rle)
        readScanline_tgaRLE(row);
    else
        readFully(*m_in, row, m_pitch);
}

void ImageReader::readScanlines(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                                void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat)
{
    ORV_ASSERT(w == m_width);
    ORV_ASSERT(h == m_height);
    m_rowBuffer.assign(static_cast<std::size_t>(m_pitch) * 2, 0);
    std::uint8_t* const row = m_rowBuffer.data();
    // Counts the pixel bits rounded up to bytes, without the file's row padding: 5 pixels of 24
    // bits need (120 + 7) / 8 = 15 bytes, while a BMP row of that width takes 16. Copying the
    // pitch instead could write past the caller's row.
    std::size_t const rowBytes = (static_cast<std::size_t>(w) * m_fmt.bitsPerPixel() + 7) / 8;
    // Set up once: a paletted source converts its whole palette for every converter made.
    std::optional<gr::detail::RowConverter> converter;
    if (dstFormat.type() != m_fmt.type())
        converter.emplace(dstFormat, dstPaletteFormat, dstPalette, m_fmt, m_palfmt, m_palette);
    for (int r = 0; r < h; ++r)
    {
        readRow(row);
        // A bottom-up file delivers the last row first: with h = 4, the first row read (r = 0)
        // lands at y = 3.
        int const y = m_bottomUp ? h - 1 - r : r;
        std::uint8_t* const out = static_cast<std::uint8_t*>(dst) + static_cast<std::ptrdiff_t>(y) * pitch;
        if (converter)
            converter->convert(out, row, w);
        else
            std::memcpy(out, row, rowBytes);
    }
}

// Hands out the surface at m_surfaceIndex and moves on, so a call beyond the last surface fails
// the index assertion.
void ImageReader::readSurfaceFromSurfaceBuffer(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                                               void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat)
{
    ORV_ASSERT(m_surfaceIndex >= 0 && m_surfaceIndex < (int)m_surfaceBuffer.size());
    Surface const& s = m_surfaceBuffer[m_surfaceIndex];
    ORV_ASSERT(s.width == w);
    ORV_ASSERT(s.height == h);
    // Blocks of the same compressed type are copied in one piece. The pitch plays no part here, so
    // dst needs room for the whole surface without gaps.
    if (m_fmt.compressed() && dstFormat.type() == m_fmt.type())
    {
        std::memcpy(dst, s.bytes.data(), s.bytes.size());
    }
    else
    {
        int srcPitch;
        // Size of one source row, which for DXT is a row of 4x4 blocks: a width of 10 takes (10 +
        // 3) / 4 = 3 blocks, so 24 bytes for DXT1 and 48 for DXT3 or DXT5.
        switch (m_fmt.type())
        {
        case gr::SurfaceFormat::SURFACE_DXT1:
            srcPitch = (s.width + 3) / 4 * 8;
            break;
        case gr::SurfaceFormat::SURFACE_DXT3:
        case gr::SurfaceFormat::SURFACE_DXT5:
            srcPitch = (s.width + 3) / 4 * 16;
            break;
        default:
            // The format's own size, never a count from the file, so rows stay inside the buffer.
            srcPitch = s.width * m_fmt.bitsPerPixel() / 8;
            break;
        }
        dstFormat.copyPixels(dst, pitch, dstPaletteFormat, dstPalette, m_fmt, s.bytes.data(), srcPitch, m_palfmt,
                             m_palette, w, h);
    }
    ++m_surfaceIndex;
    // The size members now describe the next surface, which the next call's w and h are checked
    // against. After the last surface they keep its size.
    if (m_surfaceIndex < static_cast<int>(m_surfaceBuffer.size()))
    {
        m_width = m_surfaceBuffer[m_surfaceIndex].width;
        m_height = m_surfaceBuffer[m_surfaceIndex].height;
    }
}

namespace
{
// Reports the number of bytes asked for, not how many arrived.
[[noreturn]] void failedToRead(io::InputStream const& in, std::uint64_t n)
{
    lang::throwError(io::IOException(lang::Format("Failed to read {0} bytes from {1}", n, in.toString())));
}

// A size field can claim far more than the file holds, so a surface is allocated in
// pieces as its bytes arrive, never more than twice what really came.
std::size_t const FIRST_PIECE = 64 * 1024;
} // namespace

void ImageReader::readFully(io::InputStream& in, void* buffer, int n)
{
    ORV_ASSERT(n >= 0);
    if (io::readUpTo(in, buffer, n) != n)
        failedToRead(in, static_cast<std::uint64_t>(n));
}

// Grows the buffer by at most its present size, or 64 KB at the start: 300 KB arrive in pieces of
// 64, 64, 128 and 44 KB. Old contents are dropped first, so a vector can be filled again.
void ImageReader::readSurfaceBytes(std::vector<std::uint8_t>& bytes, int n)
{
    ORV_ASSERT(n >= 0);
    std::size_t const total = static_cast<std::size_t>(n);
    bytes.clear();
    while (bytes.size() < total)
    {
        std::size_t const done = bytes.size();
        std::size_t const piece = std::min(total - done, std::max(done, FIRST_PIECE));
        // Reserving the exact size first keeps resize from choosing a larger capacity of its own.
        bytes.reserve(done + piece);
        bytes.resize(done + piece);
        if (io::readUpTo(*m_in, bytes.data() + done, static_cast<int>(piece)) != static_cast<int>(piece))
            failedToRead(*m_in, total);
    }
}

// Reads and discards instead of seeking, so that a stream ending inside the skipped part is
// noticed. Skipping 10000 bytes takes reads of 4096, 4096 and 1808.
void ImageReader::skipFully(std::uint64_t n)
{
    std::uint8_t scratch[4096];
    for (std::uint64_t left = n; left > 0;)
    {
        int const piece = static_cast<int>(std::min<std::uint64_t>(left, sizeof(scratch)));
        if (io::readUpTo(*m_in, scratch, piece) != piece)
            failedToRead(*m_in, n);
        left -= static_cast<std::uint64_t>(piece);
    }
}

// Swaps the file's blue-first entries to red first and widens them to four bytes: the 3-byte entry
// 10 20 30 becomes 30 20 10 00. The palette must have room for count * 4 bytes.
void ImageReader::readColorMap(io::InputStream& in, int entrySize, int count, std::uint8_t* palette)
{
    ORV_ASSERT(entrySize >= 1 && entrySize <= 4);
    ORV_ASSERT(count >= 0 && count <= 256);
    std::uint8_t entries[256 * 4];
    readFully(in, entries, entrySize * count);
    for (int i = 0; i < count; ++i)
    {
        std::uint8_t b[4] = {0, 0, 0, 0};
        std::memcpy(b, entries + i * entrySize, static_cast<std::size_t>(entrySize));
        palette[i * 4 + 0] = b[2];
        palette[i * 4 + 1] = b[1];
        palette[i * 4 + 2] = b[0];
        palette[i * 4 + 3] = b[3];
    }
}

// Built from single bytes, so neither the host's byte order nor the alignment of the buffer
// matters.
unsigned ImageReader::getUInt16LE(void const* buffer, int offset)
{
    std::uint8_t const* p = static_cast<std::uint8_t const*>(buffer) + offset;
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

unsigned ImageReader::getUInt32LE(void const* buffer, int offset)
{
    std::uint8_t const* p = static_cast<std::uint8_t const*>(buffer) + offset;
    // The casts come before the shifts because a top byte of 0x80 or more would not fit a signed
    // int once shifted by 24.
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
           static_cast<unsigned>(p[3]) << 24;
}
} // namespace img
