#ifndef IMG_IMAGEWRITER_H
#define IMG_IMAGEWRITER_H

#include <gr/SurfaceFormat.h>
#include <io/FileFormat.h>
#include <io/OutputStream.h>

namespace img
{
/**
 * Writes w by h pixels of an uncompressed, unpaletted format (rows top first, each
 * getMemoryUsage(w, 1) bytes of the format) to a stream as PNG, JPEG or raw bytes. Every
 * failure, libpng's and libjpeg's included, is an exception; stream errors propagate as the
 * stream threw them.
 */
class ImageWriter
{
public:
    /**
     * JPG at quality 100, PNG, or RAW (the getMemoryUsage(w, h) bytes as they are); the
     * second format is not consulted.
     * @exception io::IOException "Unsupported ImageWriter file format {0}" for other formats.
     */
    static void write(io::OutputStream& out, io::FileFormat fileFormat, void const* pixels, int w, int h,
                      gr::SurfaceFormat const& format, gr::SurfaceFormat const& secondFormat);

    /** 8-bit RGBA when the format has alpha, else 8-bit RGB. */
    static void writePNG(io::OutputStream& out, void const* pixels, int w, int h, gr::SurfaceFormat const& format);

    /** Baseline RGB JPEG at the given quality (0 to 100). */
    static void writeJPG(io::OutputStream& out, void const* pixels, int w, int h, gr::SurfaceFormat const& format,
                         int quality);

private:
    ImageWriter() = delete;
};
} // namespace img

#endif
