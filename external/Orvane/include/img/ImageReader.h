#ifndef IMG_IMAGEREADER_H
#define IMG_IMAGEREADER_H

#include <gr/SurfaceFormat.h>
#include <io/FileFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <vector>

namespace img
{
class JpegDecoder;
class PngDecoder;

/**
 * Reads one image file (BMP, TGA, JPEG, PNG or PVR) from a stream as one or more surfaces of
 * a gr::SurfaceFormat: mip levels, and for PVR cube faces, level 0 of face 0 first. The
 * header is read by the constructor; each readSurface delivers the next surface, converted
 * on request. A reader is made for one file and read once.
 *
 * Every failure is an exception (io::IOException, lang::Exception for PVR) out of the
 * constructor or readSurface; sizes above 16384 pixels a side are refused.
 */
class ImageReader : public lang::Object
{
public:
    /** One pre-decoded surface (PVR): its bytes in the reader's format. */
    struct Surface
    {
        std::vector<std::uint8_t> bytes;
        int width = 0;
        int height = 0;
    };

    /**
     * Reads the header (and for PVR every surface) at once. A header whose size the rest of
     * the stream cannot hold is refused here, before anyone allocates for it.
     * @exception io::IOException "Unsupported image file format while reading {0}" for
     * formats other than BMP, TGA, JPG, PNG and PVR, or the reader's own messages.
     */
    ImageReader(lang::Ptr<io::InputStream> const& in, io::FileFormat fileFormat);
    ~ImageReader() override;

    /** Size of the surface that the next readSurface delivers. */
    int surfaceWidth() const { return m_width; }
    int surfaceHeight() const { return m_height; }
    /** The format of the file's pixels. */
    gr::SurfaceFormat const& format() const { return m_fmt; }
    /** Mip levels per face, at least 1. */
    int mipLevels() const { return m_mipLevels; }

    /**
     * Copies the next surface into dst, rows pitch bytes apart, converted into dstFormat
     * (dstPalette in dstPaletteFormat for a paletted destination). w and h must equal the
     * current surface size. PNG and JPEG pixels are decoded here, into dst itself where its
     * format allows, so their data's faults are thrown from here.
     */
    void readSurface(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat, void const* dstPalette,
                     gr::SurfaceFormat const& dstPaletteFormat);

    /** Reads exactly n bytes. @exception io::IOException "Failed to read {0} bytes from {1}" */
    static void readFully(io::InputStream& in, void* buffer, int n);
    /**
     * Reads count entries of entrySize (1 to 4) bytes b0, b1, b2, b3 (missing bytes 0) and
     * stores each as b2, b1, b0, b3: blue-green-red files give red-green-blue entries.
     */
    static void readColorMap(io::InputStream& in, int entrySize, int count, std::uint8_t* palette);
    static unsigned getUInt16LE(void const* buffer, int offset);
    static unsigned getUInt32LE(void const* buffer, int offset);

private:
    lang::Ptr<io::InputStream> m_in;
    int m_width;
    int m_height;
    int m_bitsPerPixel;
    int m_pitch;
    int m_mipLevels;
    int m_surfaces;
    int m_surfaceIndex;
    std::uint8_t m_palette[256 * 4];
    gr::SurfaceFormat m_fmt;
    gr::SurfaceFormat m_palfmt;
    io::FileFormat m_fileFormat;
    bool m_bottomUp;
    bool m_rle;
    bool m_cubeMap;
    std::vector<Surface> m_surfaceBuffer;
    lang::Ptr<JpegDecoder> m_jpeg;
    lang::Ptr<PngDecoder> m_png;
    std::vector<std::uint8_t> m_rowBuffer;

    void readHeader_bmp();
    void readHeader_tga();
    void readHeader_jpg();
    void readHeader_png();
    void readHeader_pvr();
    void readHeader_pvr3();
    void readHeader_pvrLegacy(unsigned headerSize);

    void readSurface_jpg(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                         void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat);
    void readSurface_png(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                         void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat);
    void readScanlines(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                       void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat);
    void readScanline_tgaRLE(std::uint8_t* row);
    void readSurfaceFromSurfaceBuffer(void* dst, int pitch, int w, int h, gr::SurfaceFormat const& dstFormat,
                                      void const* dstPalette, gr::SurfaceFormat const& dstPaletteFormat);

    /** Reads n bytes of a surface into bytes, which grows only as they arrive. */
    void readSurfaceBytes(std::vector<std::uint8_t>& bytes, int n);
    /** Reads and drops n bytes, so a skip never runs past the end of a short file unnoticed. */
    void skipFully(std::uint64_t n);
    /** Fills one row of the file into the row buffer. */
    void readRow(std::uint8_t* row);

    ImageReader(ImageReader const&) = delete;
    ImageReader& operator=(ImageReader const&) = delete;
};
} // namespace img

#endif
