#include <img/ImageReader.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "ImageSize.h"
#include "PngFailure.h"
#include <png.h>
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace img
{
namespace
{
// libpng's read structures over an engine stream. libpng errors jump back to the protected
// call that ran into them; only there, outside libpng's frames, does anything throw.
struct PngRead : detail::PngFailure
{
    io::InputStream& in;
    png_structp png;
    png_infop info;

    explicit PngRead(io::InputStream& stream) : in(stream), png(nullptr), info(nullptr) {}
    ~PngRead() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }

    [[noreturn]] void fail() const { raise(in.toString(), "reading"); }
};

void readData(png_structp png, png_bytep data, size_t length)
{
    PngRead* r = static_cast<PngRead*>(png_get_io_ptr(png));
    bool failed = false;
    bool ended = false;
    try
    {
        while (length > 0 && !ended)
        {
            int const piece = static_cast<int>(std::min<size_t>(length, INT_MAX));
            int const got = r->in.read(data, piece);
            if (got <= 0)
                ended = true;
            else
            {
                data += got;
                length -= static_cast<size_t>(got);
            }
        }
    }
    catch (...)
    {
        r->pending = std::current_exception();
        failed = true;
    }
    if (failed)
        png_error(png, "stream read failed");
    // Bytes that never arrived must not be decoded as image data.
    if (ended)
        png_error(png, "Unexpected end of file");
}

bool readInfo(PngRead* r)
{
    if (setjmp(png_jmpbuf(r->png)))
        return false;
    png_set_read_fn(r->png, r, readData);
    png_set_sig_bytes(r->png, 8);
    png_set_user_limits(r->png, detail::MAX_IMAGE_SIDE, detail::MAX_IMAGE_SIDE);
    png_set_chunk_cache_max(r->png, 1000);
    png_set_chunk_malloc_max(r->png, 8 * 1024 * 1024);
    png_read_info(r->png, r->info);
    if (png_get_bit_depth(r->png, r->info) < 8)
        png_set_expand(r->png);
    png_set_interlace_handling(r->png);
    png_read_update_info(r->png, r->info);
    return true;
}

bool readImage(PngRead* r, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(r->png)))
        return false;
    png_read_image(r->png, rows);
    return true;
}

// Rows one by one into bytes, which grows with the rows decoded: a header's size costs
// memory only as far as the file's data goes.
bool readRows(PngRead* r, std::vector<std::uint8_t>* bytes, std::size_t rowBytes, png_uint_32 height)
{
    if (setjmp(png_jmpbuf(r->png)))
        return false;
    for (png_uint_32 y = 0; y < height; ++y)
    {
        std::size_t const end = rowBytes * (y + 1);
        if (end > bytes->capacity())
            bytes->reserve(std::min(rowBytes * height, std::max(end, 2 * bytes->capacity())));
        bytes->resize(end);
        png_read_row(r->png, bytes->data() + rowBytes * y, nullptr);
    }
    return true;
}
} // namespace

void ImageReader::readHeader_png()
{
    png_byte signature[8];
    readFully(*m_in, signature, sizeof(signature));
    if (png_sig_cmp(signature, 0, sizeof(signature)) != 0)
        lang::throwError(io::IOException(
            lang::Format("png_check_sig failed while loading \"{0}\". File is not png?", m_in->toString())));

    PngRead r(*m_in);
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, static_cast<detail::PngFailure*>(&r), detail::pngError,
                                   detail::pngWarning);
    if (!r.png)
        lang::throwError(
            io::IOException(lang::Format("png_create_read_struct failed while loading \"{0}\"", m_in->toString())));
    r.info = png_create_info_struct(r.png);
    if (!r.info)
        lang::throwError(
            io::IOException(lang::Format("png_create_info_struct failed while loading \"{0}\"", m_in->toString())));
    if (!readInfo(&r))
        r.fail();

    png_uint_32 const width = png_get_image_width(r.png, r.info);
    png_uint_32 const height = png_get_image_height(r.png, r.info);
    int const bitDepth = png_get_bit_depth(r.png, r.info);
    int const channels = png_get_channels(r.png, r.info);
    size_t const rowBytes = png_get_rowbytes(r.png, r.info);
    if (!detail::validImageSize(width, height))
        lang::throwError(io::IOException(detail::invalidImageSize(m_in->toString(), width, height)));

    switch (png_get_color_type(r.png, r.info))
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
        std::memset(m_palette, 255, sizeof(m_palette));
        png_colorp entries = nullptr;
        int count = 0;
        if (png_get_PLTE(r.png, r.info, &entries, &count) != 0)
            for (int i = 0; i < std::min(count, 256); ++i)
            {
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
    if (m_fmt.type() == gr::SurfaceFormat::SURFACE_UNKNOWN || m_fmt.bitsPerPixel() != bitDepth * channels ||
        rowBytes != static_cast<size_t>(m_fmt.getMemoryUsage(static_cast<int>(width), 1)))
        lang::throwError(io::IOException(lang::Format(
            "PNG {0} is not supported: {1} bits per channel, {2} channels (only 8 bits per channel are read)",
            m_in->toString(), bitDepth, channels)));

    m_width = static_cast<int>(width);
    m_height = static_cast<int>(height);
    m_bitsPerPixel = bitDepth * channels;
    m_pitch = static_cast<int>(rowBytes);
    m_mipLevels = 1;
    m_surfaces = 1;

    if (m_fmt.type() == gr::SurfaceFormat::SURFACE_P8 && png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0)
    {
        png_bytep alpha = nullptr;
        int count = 0;
        if (png_get_tRNS(r.png, r.info, &alpha, &count, nullptr) != 0 && alpha)
            for (int i = 0; i < std::min(count, 256); ++i)
                m_palette[4 * i + 3] = alpha[i];
    }

    Surface surface;
    surface.width = m_width;
    surface.height = m_height;
    bool read;
    if (png_get_interlace_type(r.png, r.info) == PNG_INTERLACE_NONE)
        read = readRows(&r, &surface.bytes, rowBytes, height);
    else
    {
        // Every pass of an interlaced image writes all over it, so it needs all its rows at once.
        surface.bytes.resize(rowBytes * height);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = surface.bytes.data() + rowBytes * y;
        read = readImage(&r, rows.data());
    }
    if (!read)
        r.fail();
    m_surfaceBuffer.push_back(std::move(surface));
}
} // namespace img
