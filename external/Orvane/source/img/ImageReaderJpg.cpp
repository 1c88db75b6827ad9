#include <img/ImageReader.h>
#include <gr/detail/RowConverter.h>
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include "JpegDecoder.h"
#include <algorithm>
#include <cstddef>
#include <vector>

namespace img
{
namespace
{
typedef gr::SurfaceFormat SF;

// Rows decoded per call when they are converted on their way into the destination.
int const ROWS_PER_CALL = 16;

// The colour spaces libjpeg-turbo writes in a destination format's own byte order; the
// filler byte of the X formats is 255, as the engine's conversion writes it.
bool directSpace(SF const& format, J_COLOR_SPACE* space)
{
    switch (format.type())
    {
    case SF::SURFACE_B8G8R8:
        *space = JCS_RGB;
        return true;
    case SF::SURFACE_R8G8B8:
        *space = JCS_EXT_BGR;
        return true;
    case SF::SURFACE_A8B8G8R8:
        *space = JCS_EXT_RGBA;
        return true;
    case SF::SURFACE_X8B8G8R8:
        *space = JCS_EXT_RGBX;
        return true;
    case SF::SURFACE_A8R8G8B8:
        *space = JCS_EXT_BGRA;
        return true;
    case SF::SURFACE_X8R8G8B8:
        *space = JCS_EXT_BGRX;
        return true;
    default:
        return false;
    }
}
} // namespace

void ImageReader::readHeader_jpg()
{
    m_jpeg = new JpegDecoder(*m_in);
    m_jpeg->readHeader();
    // Refused before decompression allocates anything for the size.
    if (!detail::validImageSize(m_jpeg->imageWidth(), m_jpeg->imageHeight()))
        lang::throwError(io::IOException(
            detail::invalidImageSize(m_in->toString(), m_jpeg->imageWidth(), m_jpeg->imageHeight())));
    // The scans code every block with at least one bit (its DC difference), so a header
    // whose blocks outnumber the bits left is not followed by its image.
    detail::checkDataFits(*m_in, m_jpeg->imageWidth(), m_jpeg->imageHeight(), m_jpeg->blocks() / 8,
                          detail::bytesLeft(*m_in) + static_cast<std::int64_t>(m_jpeg->bufferedBytes()));
    int const components = m_jpeg->outputComponents();
    if (components != 3)
        lang::throwError(io::IOException(lang::Format("Grayscale JPG ({0}) is not supported", m_in->toString())));
    m_width = m_jpeg->outputWidth();
    m_height = m_jpeg->outputHeight();
    m_bitsPerPixel = 8 * components;
    m_pitch = components * m_width;
    m_mipLevels = 1;
    m_surfaces = 1;
    m_bottomUp = false;
    m_fmt = gr::SurfaceFormat::SURFACE_B8G8R8;
}

void ImageReader::readSurface_jpg(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                                  void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat)
{
    ORV_ASSERT(m_jpeg && "a JPEG has one surface, read once");
    ORV_ASSERT(w == m_width);
    ORV_ASSERT(h == m_height);
    // Read once: the decompressor goes with this call, whatever it throws.
    lang::Ptr<JpegDecoder> const jpeg = m_jpeg;
    m_jpeg = nullptr;
    std::uint8_t* const out = static_cast<std::uint8_t*>(dst);
    J_COLOR_SPACE space = JCS_RGB;
    if (directSpace(dstFormat, &space))
    {
        jpeg->start(space);
        std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y)
            rows[static_cast<std::size_t>(y)] = out + static_cast<std::ptrdiff_t>(y) * pitch;
        for (int y = 0; y < h;)
            y += jpeg->readRows(rows.data() + y, h - y);
    }
    else
    {
        jpeg->start(JCS_RGB);
        gr::detail::RowConverter const converter(dstFormat, dstPaletteFormat, dstPalette, m_fmt, m_palfmt, m_palette);
        int const batch = std::min(ROWS_PER_CALL, h);
        m_rowBuffer.resize(static_cast<std::size_t>(m_pitch) * static_cast<std::size_t>(batch));
        std::vector<JSAMPROW> rows(static_cast<std::size_t>(batch));
        for (int i = 0; i < batch; ++i)
            rows[static_cast<std::size_t>(i)] = m_rowBuffer.data() + static_cast<std::ptrdiff_t>(i) * m_pitch;
        for (int y = 0; y < h;)
        {
            int const n = jpeg->readRows(rows.data(), std::min(batch, h - y));
            for (int i = 0; i < n; ++i, ++y)
                converter.convert(out + static_cast<std::ptrdiff_t>(y) * pitch, rows[static_cast<std::size_t>(i)], w);
        }
    }
    jpeg->finish();
}
} // namespace img
