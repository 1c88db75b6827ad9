/*
 * Encodes a pixel block as an 8-bit PNG and sends it to an engine stream. The entry method creates
 * libpng's structures and a buffer for one row; the protected call then writes the header,
 * converts and writes the rows one at a time, and ends the file. Stream exceptions are stored and
 * turned into libpng errors, which make the protected call return false so that the caller can
 * throw.
 */
#include <img/ImageWriter.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "PngFailure.h"
#include "WriterFormat.h"
#include <png.h>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

namespace img
{
namespace
{
// libpng's write structures over an engine stream; as for reading, libpng errors jump back to
// the protected call and are thrown from outside libpng's frames.
struct PngWrite : detail::PngFailure
{
    io::OutputStream& out;
    png_structp png;
    png_infop info;

    explicit PngWrite(io::OutputStream& stream) : out(stream), png(nullptr), info(nullptr) {}
    // The info pointer is null when creation stopped early, so its address is passed only once it
    // exists.
    ~PngWrite() { png_destroy_write_struct(&png, info ? &info : nullptr); }

    [[noreturn]] void fail() const { raise(out.toString(), "writing"); }
};

// What the protected call writes.
struct PngImage
{
    std::uint8_t const* pixels;
    int width;
    int height;
    gr::SurfaceFormat format;
    // Bytes from one source row to the next.
    int sourcePitch;
    gr::SurfaceFormat rowFormat;
    // One row of scratch space, owned by the caller and overwritten for each row.
    std::uint8_t* row;
};

void writeData(png_structp png, png_bytep data, size_t length)
{
    PngWrite* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    bool failed = false;
    try
    {
        w->out.write(data, static_cast<int>(length));
    }
    catch (...)
    {
        w->pending = std::current_exception();
        failed = true;
    }
    // Called after the handler has ended, because png_error jumps away and does not return.
    if (failed)
        png_error(png, "stream write failed");
}

// Does nothing on purpose: a null callback would select libpng's own flush, which expects a stdio
// FILE.
void flushData(png_structp)
{
}

void writeRows(PngWrite* w, PngImage const* image)
{
    for (int y = 0; y < image->height; ++y)
    {
        image->rowFormat.copyPixels(image->row, gr::SurfaceFormat(), nullptr, image->format,
                                    image->pixels + static_cast<std::ptrdiff_t>(y) * image->sourcePitch,
                                    gr::SurfaceFormat(), nullptr, image->width);
        png_write_row(w->png, image->row);
    }
}

bool writeImage(PngWrite* w, PngImage const* image)
{
    if (setjmp(png_jmpbuf(w->png)))
        return false;
    // The pointer given here is the one that writeData casts back, so both must use the same type.
    png_set_write_fn(w->png, w, writeData, flushData);
    bool const alpha = image->rowFormat.type() == gr::SurfaceFormat::SURFACE_A8R8G8B8;
    png_set_IHDR(w->png, w->info, static_cast<png_uint_32>(image->width), static_cast<png_uint_32>(image->height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Both row formats hold blue first.
    png_set_bgr(w->png);
    png_write_info(w->png, w->info);
    writeRows(w, image);
    png_write_end(w->png, w->info);
    return true;
}
} // namespace

void ImageWriter::writePNG(io::OutputStream& out, void const* pixels, int w, int h, gr::SurfaceFormat const& format)
{
    detail::checkWriterFormat(format);
    PngWrite s(out);
    // Converted to the base class here, since a void pointer cannot be adjusted to it later.
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, static_cast<detail::PngFailure*>(&s),
                                    detail::pngError, detail::pngWarning);
    if (!s.png)
        lang::throwError(io::IOException(
            lang::Format("png_create_write_struct failed while saving \"{0}\" ({1}x{2}, srcformat {3})",
                         out.toString(), w, h, format.toString())));
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        lang::throwError(
            io::IOException(lang::Format("png_create_info_struct failed while saving \"{0}\" ({1}x{2}, format {3})",
                                         out.toString(), w, h, format.toString())));

    gr::SurfaceFormat const rowFormat(format.hasAlpha() ? gr::SurfaceFormat::SURFACE_A8R8G8B8
                                                        : gr::SurfaceFormat::SURFACE_R8G8B8);
    // Allocated outside the protected call so that a libpng error cannot jump past the vector's
    // destructor.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowFormat.getMemoryUsage(w, 1)));
    PngImage const image = {static_cast<std::uint8_t const*>(pixels), w, h, format, format.getMemoryUsage(w, 1),
                            rowFormat, row.data()};
    if (!writeImage(&s, &image))
        s.fail();
}
} // namespace img
