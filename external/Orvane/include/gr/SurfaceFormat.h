#ifndef GR_SURFACEFORMAT_H
#define GR_SURFACEFORMAT_H

#include <cstdint>

namespace gr
{
namespace detail
{
class RowConverter;
}

/**
 * A pixel format: one of 44 types, each described by its bits per pixel and channel masks.
 * Answers questions about the format and converts pixels into it from any uncompressed
 * format, through palettes, and from the DXT, PVRTC and ETC1 compressed formats.
 */
class SurfaceFormat
{
public:
    enum SurfaceFormatType : std::int32_t
    {
        SURFACE_UNKNOWN,
        SURFACE_R8G8B8,
        SURFACE_B8G8R8,
        SURFACE_A8R8G8B8,
        SURFACE_X8R8G8B8,
        SURFACE_X8B8G8R8,
        SURFACE_A8B8G8R8,
        SURFACE_R5G6B5,
        SURFACE_R5G5B5,
        SURFACE_R6G6B6,
        SURFACE_P4,
        SURFACE_P8,
        SURFACE_L8,
        SURFACE_A8L8,
        SURFACE_A1R5G5B5,
        SURFACE_X4R4G4B4,
        SURFACE_A4R4G4B4,
        SURFACE_A4B4G4R4,
        SURFACE_R4G4B4A4,
        SURFACE_A1B5G5R5,
        SURFACE_R5G5B5A1,
        SURFACE_R3G3B2,
        SURFACE_R3G2B3,
        SURFACE_A8,
        SURFACE_A8R3G3B2,
        SURFACE_A8R3G2B3,
        SURFACE_DXT1,
        SURFACE_DXT3,
        SURFACE_DXT5,
        SURFACE_RGB_PVRTC_GL_2BPP,
        SURFACE_RGBA_PVRTC_GL_2BPP,
        SURFACE_RGB_PVRTC_GL_4BPP,
        SURFACE_RGBA_PVRTC_GL_4BPP,
        SURFACE_ETC1_RGB_4BPP,
        SURFACE_R16F,
        SURFACE_G16R16F,
        SURFACE_A16B16G16R16F,
        SURFACE_R32F,
        SURFACE_G32R32F,
        SURFACE_A32B32G32R32F,
        SURFACE_D32,
        SURFACE_D24,
        SURFACE_D16,
        SURFACE_D24S8,
        SURFACE_LAST
    };

    /** SURFACE_UNKNOWN. */
    SurfaceFormat() : m_type(SURFACE_UNKNOWN) {}
    SurfaceFormat(SurfaceFormatType type);

    SurfaceFormatType type() const { return m_type; }
    int bitsPerPixel() const;
    /** True when the format has an alpha mask, and for DXT1, DXT3, DXT5 and the RGBA PVRTC formats. */
    bool hasAlpha() const;
    /** True for DXT1 to ETC1_RGB_4BPP. */
    bool compressed() const;
    /** The format's name, e.g. "A8R8G8B8". */
    char const* toString() const;

    /**
     * Bytes of one surface of width by height pixels.
     * @exception GraphicsException when a size is negative or the result does not fit an int.
     */
    int getMemoryUsage(int width, int height) const;

    /**
     * Converts count pixels of srcfmt at src into this format at dst. A palette is used only
     * when its own surface format (dst's or src's) is P4 (16 entries) or P8 (256 entries).
     */
    void copyPixels(void* dst, SurfaceFormat const& dstpalfmt, void const* dstpal, SurfaceFormat const& srcfmt,
                    void const* src, SurfaceFormat const& srcpalfmt, void const* srcpal, int count) const;

    /**
     * Converts a rectangle of width by height pixels; pitches are bytes from one row to the next
     * (for a DXT source, from one row of 4 by 4 blocks to the next). Compressed sources are
     * decoded first.
     * @exception GraphicsException when a decoding buffer for the rectangle would not fit an int.
     */
    void copyPixels(void* dst, int dstpitch, SurfaceFormat const& dstpalfmt, void const* dstpal,
                    SurfaceFormat const& srcfmt, void const* src, int srcpitch, SurfaceFormat const& srcpalfmt,
                    void const* srcpal, int width, int height) const;

private:
    SurfaceFormatType m_type;

    // Every converter checks its formats here, whoever builds it.
    friend class detail::RowConverter;
    void checkRowFormats(SurfaceFormat const& dstpalfmt, SurfaceFormat const& srcfmt,
                         SurfaceFormat const& srcpalfmt) const;
};
} // namespace gr

#endif
