/*
 * Reads a PNG from an engine stream through libpng and turns libpng's jumps into C++ exceptions.
 * Each reading method calls a Protected twin that sets the jump target and returns false when
 * libpng jumps back; the caller then throws through fail, when no libpng frame is left on the
 * stack. readInfo has to come first, since it creates the structures that the other calls use.
 * Bytes arrive through readData, which leaves a stream's exception in m_failure for fail to
 * rethrow.
 */
#include "PngDecoder.h"
#include "ImageSize.h"
#include <io/IOException.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>
#include <csetjmp>
#include <exception>

namespace img
{
namespace
{
// Five bytes each: the name and its zero.
png_byte const UNUSED_CHUNKS[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
                                 "tEXt\0tIME\0zTXt";
} // namespace

PngDecoder::PngDecoder(io::InputStream& in) : m_in(in), m_png(nullptr), m_info(nullptr)
{
}

PngDecoder::~PngDecoder()
{
    // libpng does nothing when m_png is still null, so an object whose readInfo never ran can be
    // destroyed too.
    png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
}

void PngDecoder::fail() const
{
    m_failure.raise(m_in.toString(), "reading");
}

void PngDecoder::readInfo()
{
    m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &m_failure, detail::pngError, detail::pngWarning);
    if (!m_png)
        lang::throwError(
            io::IOException(lang::Format("png_create_read_struct failed while loading \"{0}\"", m_in.toString())));
    m_info = png_create_info_struct(m_png);
    if (!m_info)
        lang::throwError(
            io::IOException(lang::Format("png_create_info_struct failed while loading \"{0}\"", m_in.toString())));
    if (!readInfoProtected())
        fail();
}

void PngDecoder::readImage(png_bytepp rows)
{
    if (!readImageProtected(rows))
        fail();
}

void PngDecoder::readRows(png_bytepp rows, png_uint_32 count)
{
    if (!readRowsProtected(rows, count))
        fail();
}

bool PngDecoder::interlaced() const
{
    return png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE;
}

bool PngDecoder::readInfoProtected()
{
    // The jump target must lie in a frame that is still active, so each protected method sets its
    // own before it calls libpng.
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_set_read_fn(m_png, this, readData);
    // Without this libpng would take the first chunk's bytes for the signature.
    png_set_sig_bytes(m_png, 8);
    png_set_user_limits(m_png, detail::MAX_IMAGE_SIDE, detail::MAX_IMAGE_SIDE);
    png_set_chunk_cache_max(m_png, 1000);
    png_set_chunk_malloc_max(m_png, 8 * 1024 * 1024);
    // libpng allocates what a text, profile or palette-suggestion chunk claims before it reads
    // a byte of it; none of them changes the pixels the engine asks for, so they are skipped.
    png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, UNUSED_CHUNKS,
                                static_cast<int>(sizeof(UNUSED_CHUNKS) / 5));
    png_read_info(m_png, m_info);
    // png_set_expand also turns palette indices into RGB and tRNS into alpha; images of 8 or 16
    // bits skip it and keep their layout.
    if (png_get_bit_depth(m_png, m_info) < 8)
        png_set_expand(m_png);
    png_set_interlace_handling(m_png);
    // Transformations must be set before this call; from here on the info structure describes the
    // rows as they are delivered.
    png_read_update_info(m_png, m_info);
    return true;
}

bool PngDecoder::readImageProtected(png_bytepp rows)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_image(m_png, rows);
    return true;
}

bool PngDecoder::readRowsProtected(png_bytepp rows, png_uint_32 count)
{
    if (setjmp(png_jmpbuf(m_png)))
        return false;
    png_read_rows(m_png, rows, nullptr, count);
    return true;
}

// Called from inside libpng: nothing may be thrown through it.
void PngDecoder::readData(png_structp png, png_bytep data, size_t length)
{
    PngDecoder* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    bool failed = false;
    bool ended = false;
    try
    {
        // The stream may deliver less than asked, while libpng expects the full length, so reading
        // goes on until it is complete or the stream ends.
        while (length > 0 && !ended)
        {
            int const piece = static_cast<int>(std::min<size_t>(length, INT_MAX));
            int const got = self->m_in.read(data, piece);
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
        self->m_failure.pending = std::current_exception();
        failed = true;
    }
    // png_error jumps away, so it is called only after the handler has been left and the caught
    // exception is released properly.
    if (failed)
        png_error(png, "stream read failed");
    // Bytes that never arrived must not be decoded as image data.
    if (ended)
        png_error(png, "Unexpected end of file");
}
} // namespace img
