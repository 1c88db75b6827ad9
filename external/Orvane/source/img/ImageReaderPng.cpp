/*
 * Opens a PNG through libpng, maps its colour type to a surface format, and later decodes its
 * single surface into the caller's format. The header step fills the format and palette members
 * and hands the decoder over in m_png, which the surface step takes away again, so the pixels can
 * be read once. Only layouts whose rows match a surface format byte for byte are accepted. That
 * lets rows be decoded straight into the destination when no conversion is needed.
 */
#include <img/ImageReader.h>
#include <gr/detail/RowConverter.h>
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include "PngDecoder.h"
#include <png.h>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace img
{
namespace
{
// Deflate expands its input at most about 1032 times, so pixels beyond that many times the
// bytes left (which include the chunk framing) cannot be in the file.
std::int64_t const MAX_DEFLATE_RATIO = 1032;
// Rows decoded per call when they are converted on their way into the destination.
png_uint_32 const ROWS_PER_CALL = 16;

// Builds the array of row pointers libpng writes through. The pointers refer to the caller's
// memory, which must neither move nor be freed while they are in use.
std::vector<png_bytep> rowsOf(void* first, std::ptrdiff_t pitch, int count)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(count));
    for (int y = 0; y < count; ++y)
        rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(first) + y * pitch;
    return rows;
}
} // namespace

void ImageReader::readHeader_png()
{
    png_byte signature[8];
    // These eight bytes are taken from the stream before the decoder is made, so its reading
    // starts behind the signature.
    readFully(*m_in, signature, sizeof(signature));
    if (png_sig_cmp(signature, 0, sizeof(signature)) != 0)
        lang::throwError(io::IOException(
            lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", m_in->toString())));

    // Held locally until the header has been accepted: a throw further down releases the decoder
    // and leaves m_png unset.
    lang::Ptr<PngDecoder> decoder = new PngDecoder(*m_in);
    decoder->readInfo();
    png_structp const png = decoder->png();
    png_infop const info = decoder->info();

    png_uint_32 const width = png_get_image_width(png, info);
    png_uint_32 const height = png_get_image_height(png, info);
    int const bitDepth = png_get_bit_depth(png, info);
    int const channels = png_get_channels(png, info);
    size_t const rowBytes = png_get_rowbytes(png, info);
    if (!detail::validImageSize(width, height))
        lang::throwError(io::IOException(detail::invalidImageSize(m_in->toString(), width, height)));

    // The format names run from the high byte down, so B8G8R8 means red first in memory, the order
    // in which PNG stores its samples.
    switch (png_get_color_type(png, info))
    {
    case PNG_COLOR_TYPE_GRAY:
        m_fmt = gr::SurfaceFormat::SURFACE_L8;
        break;
    case PNG_COLOR_TYPE_RGB:
        m_fmt = gr::SurfaceFormat::SURFACE_B8G8R8;
        break;
    case PNG_COLOR_TYPE_PALETTE:
    {
        m_fmt = gr::SurfaceFormat::SURFACE_P8;
        m_palfmt = gr::SurfaceFormat::SURFACE_A8R8G8B8;
        // Filling with 255 makes the entries opaque until transparency is applied below, and
        // leaves colours missing from a short PLTE chunk white.
        std::memset(m_palette, 255, sizeof(m_palette));
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &entries, &count) != 0)
            for (int i = 0; i < std::min(count, 256); ++i)
            {
                // Stored blue first to suit A8R8G8B8, unlike the red-first palette of the BMP
                // reader.
                m_palette[4 * i + 0] = entries[i].blue;
                m_palette[4 * i + 1] = entries[i].green;
                m_palette[4 * i + 2] = entries[i].red;
            }
        break;
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        m_fmt = gr::SurfaceFormat::SURFACE_A8L8;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        m_fmt = gr::SurfaceFormat::SURFACE_A8B8G8R8;
        break;
    default:
        break;
    }
    // Compares what libpng reports with the chosen format: 16 bits in 3 channels make 48 bits
    // against the 24 of B8G8R8, so the file is refused. The equal row size also guarantees that a
    // row of m_pitch bytes fits exactly where a row of that format is expected.
    if (m_fmt.type() == gr::SurfaceFormat::SURFACE_UNKNOWN || m_fmt.bitsPerPixel() != bitDepth * channels ||
        rowBytes != static_cast<size_t>(m_fmt.getMemoryUsage(static_cast<int>(width), 1)))
        lang::throwError(io::IOException(lang::Format(
            "PNG {0} is not supported: {1} bits per channel, {2} channels (only 8 bits per channel are read)",
            m_in->toString(), bitDepth, channels)));
    // Each row is deflated with its filter byte.
    detail::checkDataFits(*m_in, width, height,
                          (static_cast<std::int64_t>(rowBytes) + 1) * height / MAX_DEFLATE_RATIO,
                          detail::bytesLeft(*m_in));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = bitDepth * channels;
    m_pitch = static_cast<int>(rowBytes);
    m_mipLevels = 1;
    m_surfaces = 1;

    // The chunk may cover just the first entries: with 3 alpha values, entries 3 to 255 keep the
    // 255 set above.
    if (m_fmt.type() == gr::SurfaceFormat::SURFACE_P8 && png_get_valid(png, info, PNG_INFO_tRNS) != 0)
    {
        png_bytep alpha = nullptr;
        int count = 0;
        if (png_get_tRNS(png, info, &alpha, &count, nullptr) != 0 && alpha)
            for (int i = 0; i < std::min(count, 256); ++i)
                m_palette[4 * i + 3] = alpha[i];
    }
    m_png = decoder;
}

// Takes one of three routes: straight into dst when the types match, through a full image when
// interlaced, otherwise in small batches converted row by row. It relies on readSurface having
// checked w and h, since libpng writes as many rows as the image has.
void ImageReader::readSurface_png(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                                  void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat)
{
    ORV_ASSERT(m_png && "a PNG has one surface, read once");
    // Read once: the decoder goes with this call, whatever it throws.
    lang::Ptr<PngDecoder> const png = m_png;
    m_png = nullptr;
    if (dstFormat.type() == m_fmt.type())
    {
        // Rows are placed at the caller's pitch with no buffer in between, so each destination row
        // must hold at least m_pitch bytes.
        std::vector<png_bytep> rows = rowsOf(dst, pitch, h);
        png->readImage(rows.data());
        return;
    }
    if (png->interlaced())
    {
        // Every pass of an interlaced image writes all over it, so it needs all its rows at once.
        std::vector<std::uint8_t> image(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(h));
        std::vector<png_bytep> rows = rowsOf(image.data(), m_pitch, h);
        png->readImage(rows.data());
        dstFormat.copyPixels(dst, pitch, dstPaletteFormat, dstPalette, m_fmt, image.data(), m_pitch, m_palfmt,
                             m_palette, w, h);
        return;
    }
    gr::detail::RowConverter const converter(dstFormat, dstPaletteFormat, dstPalette, m_fmt, m_palfmt, m_palette);
    int const batch = static_cast<int>(std::min<png_uint_32>(ROWS_PER_CALL, static_cast<png_uint_32>(h)));
    // The buffer gets its size before the row pointers are taken, because a later resize could
    // move it and leave them dangling.
    m_rowBuffer.resize(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(batch));
    std::vector<png_bytep> rows = rowsOf(m_rowBuffer.data(), m_pitch, batch);
    for (int y = 0; y < h; y += batch)
    {
        // The last batch may be smaller: 40 rows are read as 16, 16 and 8. The same row pointers
        // are used again, so a batch has to be converted before the next one is read.
        int const n = std::min(batch, h - y);
        png->readRows(rows.data(), static_cast<png_uint_32>(n));
        for (int i = 0; i < n; ++i)
            converter.convert(static_cast<std::uint8_t*>(dst) + static_cast<std::ptrdiff_t>(y + i) * pitch,
                              rows[static_cast<std::size_t>(i)], w);
    }
}
} // namespace img
