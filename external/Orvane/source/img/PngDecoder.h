#ifndef IMG_PNGDECODER_H
#define IMG_PNGDECODER_H

#include "PngFailure.h"
#include <io/InputStream.h>
#include <lang/Object.h>
#include <png.h>

namespace img
{
/**
 * libpng's read structures over an engine stream, alive from readInfo until the object's end.
 * libpng errors jump back to the protected call that ran into them and are thrown from there
 * as io::IOException "PNG {0} reading failed: {1}"; a stream's own exception is thrown as it
 * was. Bytes the stream did not deliver are never decoded.
 */
class PngDecoder : public lang::Object
{
public:
    explicit PngDecoder(io::InputStream& in);
    ~PngDecoder() override;

    /**
     * Reads the chunks up to the image data, after the 8 signature bytes the caller checked,
     * with bit depths below 8 expanded to 8 and interlaced passes combined by libpng.
     */
    void readInfo();
    /** Decodes the whole image into rows (every pass of an interlaced one). */
    void readImage(png_bytepp rows);
    /** Decodes the next count rows of an image that is not interlaced. */
    void readRows(png_bytepp rows, png_uint_32 count);

    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }
    bool interlaced() const;

private:
    io::InputStream& m_in;
    png_structp m_png;
    png_infop m_info;
    detail::PngFailure m_failure;

    bool readInfoProtected();
    bool readImageProtected(png_bytepp rows);
    bool readRowsProtected(png_bytepp rows, png_uint_32 count);
    [[noreturn]] void fail() const;

    static void readData(png_structp png, png_bytep data, size_t length);

    PngDecoder(PngDecoder const&) = delete;
    PngDecoder& operator=(PngDecoder const&) = delete;
};
} // namespace img

#endif
