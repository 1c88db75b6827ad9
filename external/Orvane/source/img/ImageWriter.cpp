/*
 * Picks the encoder for a file format and throws an io::IOException for formats it has no case
 * for.
 */
#include <img/ImageWriter.h>
#include <io/IOException.h>
#include <lang/throwError.h>

namespace img
{
void ImageWriter::write(io::OutputStream& out, io::FileFormat fileFormat, void const* pixels, int w, int h,
                        gr::SurfaceFormat const& format, gr::SurfaceFormat const&)
{
    switch (fileFormat)
    {
    case io::FILEFORMAT_JPG:
        writeJPG(out, pixels, w, h, format, 100);
        break;
    case io::FILEFORMAT_PNG:
        writePNG(out, pixels, w, h, format);
        break;
    case io::FILEFORMAT_RAW:
        // Raw output is the pixel memory alone, without size or format, so a reader must know both
        // beforehand.
        out.write(pixels, format.getMemoryUsage(w, h));
        break;
    default:
        lang::throwError(
            io::IOException(lang::Format("Unsupported ImageWriter file format {0}", io::toString(fileFormat))));
    }
}
} // namespace img
