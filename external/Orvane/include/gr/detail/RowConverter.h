#ifndef GR_DETAIL_ROWCONVERTER_H
#define GR_DETAIL_ROWCONVERTER_H

#include <gr/SurfaceFormat.h>
#include <cstdint>
#include <vector>

namespace gr
{
namespace detail
{
/**
 * Converts rows of pixels between two uncompressed formats. The work that depends only on
 * the formats (channel layout, palette search tables, the choice of a fast path) is done
 * once, so a rectangle costs one set-up and a tight loop per row.
 */
class RowConverter
{
public:
    enum Paths
    {
        /** Use a specialised loop wherever it gives the same bytes as the generic one. */
        ALL_PATHS,
        /** Always the generic channel-by-channel loop. */
        GENERIC_ONLY
    };

    /** The palettes must stay valid for the converter's life; a format it cannot convert is a fatal assertion. */
    RowConverter(SurfaceFormat const& dstfmt, SurfaceFormat const& dstpalfmt, void const* dstpal,
                 SurfaceFormat const& srcfmt, SurfaceFormat const& srcpalfmt, void const* srcpal,
                 Paths paths = ALL_PATHS);

    void convert(void* dst, void const* src, int count) const;

private:
    struct Channel
    {
        std::uint32_t mask;
        int shift;
        int bits;
    };

    enum Kind
    {
        KIND_COPY,
        KIND_SWIZZLE,
        KIND_DIRECT,
        KIND_LOOKUP,
        KIND_GENERIC
    };

    Kind m_kind;
    int m_srcBits;
    int m_dstBits;

    // Generic loop: how a pixel is read (through the source palette's format for a paletted
    // source) and written (through the destination palette's format for a paletted one).
    bool m_srcPaletted = false;
    bool m_dstPaletted = false;
    std::uint8_t const* m_srcPalette = nullptr;
    int m_paletteEntryBytes = 0;
    int m_readBytes = 0;
    int m_writeBytes = 0;
    int const* m_readFloat = nullptr;
    int const* m_writeFloat = nullptr;
    Channel m_read[4] = {};
    Channel m_write[4] = {};
    std::uint8_t m_widen[4][256];

    // Nearest-entry search of a paletted destination: each entry's four 8-bit channels.
    std::vector<std::uint8_t> m_searchPalette;

    // A pair of formats compiled for: byte formats in one of the common reorderings, or a
    // 16-bit format to or from a 32-bit one.
    void (*m_swizzle)(std::uint8_t* dst, std::uint8_t const* src, int count) = nullptr;

    // Integer to integer: each source channel's value selects its bits of the destination
    // pixel, which start from m_directBase (the bits no channel writes).
    std::uint32_t m_directBase = 0;
    std::uint32_t m_directShift[4];
    std::uint32_t m_directMask[4];
    std::uint32_t m_direct[4][256];

    // Paletted source: every entry already converted into the destination format.
    std::vector<std::uint8_t> m_lookup;

    void initGeneric(SurfaceFormat const& dstfmt, SurfaceFormat const& dstpalfmt, void const* dstpal,
                     SurfaceFormat const& srcfmt, SurfaceFormat const& srcpalfmt, void const* srcpal);
    bool initDirect(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt);
    bool initSwizzle(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt);
    bool initPacked(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt);
    void initLookup(SurfaceFormat const& dstfmt, SurfaceFormat const& srcpalfmt, void const* srcpal);

    void convertGeneric(std::uint8_t* dst, std::uint8_t const* src, int count) const;
    void convertDirect(std::uint8_t* dst, std::uint8_t const* src, int count) const;
    void convertLookup(std::uint8_t* dst, std::uint8_t const* src, int count) const;

    void readInts(std::uint8_t const* src, int first, int count, std::uint8_t (*out)[4]) const;
    void readFloats(std::uint8_t const* src, int first, int count, float (*out)[4]) const;
    void writeInts(std::uint8_t* dst, std::uint8_t const (*in)[4], int count) const;
    void writeIndices(std::uint8_t* dst, int first, std::uint8_t const (*in)[4], int count) const;
    void writeFloats(std::uint8_t* dst, float const (*in)[4], int count) const;
    int nearestEntry(std::uint8_t const* colour) const;
    std::uint8_t const* pixelAt(std::uint8_t const* src, int i) const;
};
} // namespace detail
} // namespace gr

#endif
