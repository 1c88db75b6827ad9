/*
 * Encodes a pixel block as a JPEG and sends it to an engine stream. The pixels are first converted
 * in full to packed 24-bit RGB, then a protected call feeds them to libjpeg row by row. Output
 * collects in a fixed buffer that the destination callbacks pass to the stream. A libjpeg error or
 * a stream exception ends the protected call with false, and the caller then throws.
 */
#include <img/ImageWriter.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include "WriterFormat.h"
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>
#include <jpeglib.h>
#include <jerror.h>

namespace img
{
namespace
{
int const OUTPUT_BUFFER_SIZE = 16384;

// libjpeg's compressor over an engine stream. Errors jump back to the protected call, which
// destroys the compressor; the exception is thrown from outside libjpeg's frames.
struct JpegWrite
{
    struct ErrorManager
    {
        // Must stay the first member: libjpeg hands back a pointer to it, which is cast to the
        // whole struct.
        jpeg_error_mgr pub;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
    };
    struct Destination
    {
        jpeg_destination_mgr pub;
        JpegWrite* owner;
        JOCTET* buffer;
    };

    io::OutputStream& out;
    jpeg_compress_struct cinfo;
    ErrorManager error;
    Destination destination;
    bool live;
    // Holds an exception thrown by the stream until libjpeg's C frames have been left.
    std::exception_ptr pending;

    explicit JpegWrite(io::OutputStream& stream) : out(stream), live(false)
    {
        std::memset(&cinfo, 0, sizeof(cinfo));
        std::memset(&error, 0, sizeof(error));
        std::memset(&destination, 0, sizeof(destination));
    }
    ~JpegWrite() { destroy(); }

    void destroy()
    {
        if (live)
        {
            live = false;
            jpeg_destroy_compress(&cinfo);
        }
    }

    [[noreturn]] void fail()
    {
        // The message lives in this object and not in libjpeg's pools, so it is still readable
        // after the compressor is gone. A stream exception takes precedence over libjpeg's text.
        destroy();
        if (pending)
            std::rethrow_exception(pending);
        lang::throwError(
            io::IOException(lang::Format("JPEG {0} writing failed: {1}", out.toString(), error.message)));
    }
};

void errorExit(j_common_ptr cinfo)
{
    JpegWrite::ErrorManager* err = reinterpret_cast<JpegWrite::ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void outputMessage(j_common_ptr)
{
}

// Writes n bytes of the buffer, or raises a libjpeg error after keeping the stream's exception.
void writeBuffer(j_compress_ptr cinfo, std::size_t n)
{
    JpegWrite::Destination* dest = reinterpret_cast<JpegWrite::Destination*>(cinfo->dest);
    bool failed = false;
    try
    {
        dest->owner->out.write(dest->buffer, static_cast<int>(n));
    }
    catch (...)
    {
        dest->owner->pending = std::current_exception();
        failed = true;
    }
    // Raised outside the handler, since a longjmp out of a catch block would skip the end of the
    // exception's handling.
    if (failed)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void initDestination(j_compress_ptr cinfo)
{
    JpegWrite::Destination* dest = reinterpret_cast<JpegWrite::Destination*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, OUTPUT_BUFFER_SIZE));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = OUTPUT_BUFFER_SIZE;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo)
{
    // libjpeg calls this when the buffer is full and may not have updated free_in_buffer, so the
    // full size is written whatever that field says.
    writeBuffer(cinfo, OUTPUT_BUFFER_SIZE);
    JpegWrite::Destination* dest = reinterpret_cast<JpegWrite::Destination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = OUTPUT_BUFFER_SIZE;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo)
{
    // With 16000 bytes free, 16384 - 16000 = 384 are still to be written.
    std::size_t const used = OUTPUT_BUFFER_SIZE - cinfo->dest->free_in_buffer;
    if (used > 0)
        writeBuffer(cinfo, used);
}

bool compress(JpegWrite* w, std::uint8_t const* rgb, int width, int height, int quality)
{
    w->cinfo.err = jpeg_std_error(&w->error.pub);
    w->error.pub.error_exit = errorExit;
    w->error.pub.output_message = outputMessage;
    // An error in the libjpeg calls below returns here a second time with a nonzero value. The
    // jump runs no destructors, so the state and the pixel vector belong to the caller.
    if (setjmp(w->error.jump))
        return false;
    // Set before creation so that a failure halfway still gets its memory released.
    w->live = true;
    jpeg_create_compress(&w->cinfo);
    w->destination.owner = w;
    w->destination.pub.init_destination = initDestination;
    w->destination.pub.empty_output_buffer = emptyOutputBuffer;
    w->destination.pub.term_destination = termDestination;
    w->cinfo.dest = &w->destination.pub;
    w->cinfo.image_width = static_cast<JDIMENSION>(width);
    w->cinfo.image_height = static_cast<JDIMENSION>(height);
    w->cinfo.input_components = 3;
    w->cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&w->cinfo);
    jpeg_set_quality(&w->cinfo, quality, TRUE);
    jpeg_start_compress(&w->cinfo, TRUE);
    while (w->cinfo.next_scanline < w->cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(w->cinfo.next_scanline) * width * 3);
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    jpeg_finish_compress(&w->cinfo);
    return true;
}
} // namespace

void ImageWriter::writeJPG(io::OutputStream& out, void const* pixels, int w, int h, gr::SurfaceFormat const& format,
                           int quality)
{
    detail::checkWriterFormat(format);
    // Holds red first in memory, the order that JCS_RGB expects.
    gr::SurfaceFormat const rgb(gr::SurfaceFormat::SURFACE_B8G8R8);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(rgb.getMemoryUsage(w, h)));
    rgb.copyPixels(image.data(), rgb.getMemoryUsage(w, 1), gr::SurfaceFormat(), nullptr, format, pixels,
                   format.getMemoryUsage(w, 1), gr::SurfaceFormat(), nullptr, w, h);
    JpegWrite s(out);
    if (!compress(&s, image.data(), w, h, quality))
        s.fail();
    s.destroy();
}
} // namespace img
