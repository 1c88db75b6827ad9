/*
 * Reads the current target back from GL and writes it to a stream, a file or an Image. The stream
 * version does the reading; the other two call it, the Image version by way of raw bytes in
 * memory. It flushes the batcher first, so draws still queued are part of the picture.
 */
#include <gr/Image.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Error.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
void GL_Context::capture(io::OutputStream& out, io::FileFormat format)
{
    m_batcher.flush();
    int const w = targetWidth();
    int const h = targetHeight();
    SurfaceFormat const rgba(SurfaceFormat::SURFACE_A8B8G8R8);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba.getMemoryUsage(w, h)));
    // Rows are packed without padding, as the buffer size and the row arithmetic below assume. The
    // setting stays in GL afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    checkGL("capture", "glPixelStorei");
    // The whole target, whatever part of it the viewport draws on.
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    checkGL("capture", "glReadPixels");

    // GL's rows run bottom-up.
    std::size_t const row = static_cast<std::size_t>(rgba.getMemoryUsage(w, 1));
    // Swaps rows from the outside in. With 5 rows, 0 and 4 change places, then 1 and 3, and row 2
    // stays.
    for (int top = 0, bottom = h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + top * row, pixels.begin() + (top + 1) * row, pixels.begin() + bottom * row);
    img::ImageWriter::write(out, format, pixels.data(), w, h, rgba, rgba);
}

void GL_Context::capture(std::string const& path)
{
    // Checked first: opening the file truncates it.
    io::FileFormat const format = io::guessFileFormat(path);
    if (format != io::FILEFORMAT_JPG && format != io::FILEFORMAT_PNG && format != io::FILEFORMAT_RAW)
        lang::throwError(
            io::IOException(lang::Format("Unsupported ImageWriter file format {0}", io::toString(format))));
    io::FileOutputStream out(path);
    capture(out, format);
    // The last bytes reach the disk only here; a full disk must reach the caller.
    out.close();
}

// Fills the given image, or creates one of the target's size when passed null; the caller then has
// to delete it.
Image* GL_Context::capture(Image* image)
{
    int const w = targetWidth();
    int const h = targetHeight();
    io::ByteArrayOutputStream bytes;
    capture(bytes, io::FILEFORMAT_RAW);
    Image* target = image ? image : createImage(w, h, 0, SurfaceFormat::SURFACE_A8B8G8R8, USAGE_STATIC);
    try
    {
        SurfaceFormat const format = target->format();
        target->blt(0, 0, bytes.data().data(), format.getMemoryUsage(w, 1), 0, w, h, format);
    }
    catch (...)
    {
        // Only an image created here is deleted on failure; the caller's own stays theirs.
        if (!image)
            delete target;
        throw;
    }
    return target;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
