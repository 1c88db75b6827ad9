/*
 * Converts rows of pixels between surface formats, choosing a loop that suits the pair when a
 * converter is built. The constructor first fills channel descriptions and widening tables, from
 * which a byte reordering, a packed loop, per-channel tables or a converted palette is then
 * derived; equal types are normally just copied, and whatever fits none of these goes through the
 * generic loop. That loop reads chunks of pixels into bytes or floats and writes them out, and its
 * result is the one the faster routes have to match. Converting changes no member, so one
 * converter can be reused for many rows.
 */
#include <gr/detail/RowConverter.h>
#include <lang/Assert.h>
#include "FormatTables.h"
#include "ChannelMasks.h"
#include "HalfFloat.h"
#include "LittleEndian.h"
#include "PackedPixels.h"
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace gr
{
namespace detail
{
namespace
{
// Pixels converted per pass of the generic loop; even, so every pass of a 4-bit row starts on a byte.
int const CHUNK = 64;

// Meaningful for paletted formats only: whatever is not the 4-bit type counts as having 8-bit
// indices.
int paletteEntries(SurfaceFormat const& fmt)
{
    return fmt.type() == SurfaceFormat::SURFACE_P4 ? 16 : 256;
}

// Integer formats of whole bytes, read and written as one little-endian value.
bool plainInteger(SurfaceFormat const& fmt)
{
    int const bits = fmt.bitsPerPixel();
    // The direct, swizzle and packed loops hold a whole pixel in one 32-bit value, so wider pixels
    // and those smaller than a byte have to stay out.
    return !fmt.compressed() && !isPaletted(fmt.type()) && hdrInfo(fmt.type()) == nullptr &&
           (bits == 8 || bits == 16 || bits == 24 || bits == 32);
}

// Formats whose channels are whole bytes, so that converting them only moves bytes.
bool wholeBytes(SurfaceFormat const& fmt)
{
    for (int c = 0; c < 4; ++c)
    {
        std::uint32_t const mask = static_cast<std::uint32_t>(FORMATDESC[fmt.type()][2 + c]);
        // An absent channel passes. Mask 0xFF00 starts at bit 8 and shifts down to 0xFF, so it
        // passes too; 0x7E0 starts at bit 5 and fails.
        if (mask != 0 && (lowestBit(mask) % 8 != 0 || (mask >> lowestBit(mask)) != 0xFFu))
            return false;
    }
    return true;
}

std::uint8_t floatToByte(float v)
{
    if (!(v >= 0.0f))
        return 0; // negative or NaN
    if (v > 1.0f)
        return 255;
    // Truncates instead of rounding: 0.5 gives 127.5 and so 127. The tests above keep the product
    // within 0 to 255, as converting a float outside the target's range is undefined.
    return static_cast<std::uint8_t>(v * 255.0f);
}

// Each table entry already holds its channel's finished destination bits, so a pixel costs four
// lookups joined by OR. This works only because initDirect gives no destination bit to two
// channels. The mask is applied after the shift and keeps the index inside the table.
template <int SB, int DB>
void direct(std::uint8_t* dst, std::uint8_t const* src, int count, std::uint32_t base, std::uint32_t const* shift,
            std::uint32_t const* mask, std::uint32_t const (*table)[256])
{
    for (int i = 0; i < count; ++i, src += SB, dst += DB)
    {
        std::uint32_t const p = loadLE<SB>(src);
        storeLE<DB>(dst, base | table[0][(p >> shift[0]) & mask[0]] | table[1][(p >> shift[1]) & mask[1]] |
                             table[2][(p >> shift[2]) & mask[2]] | table[3][(p >> shift[3]) & mask[3]]);
    }
}

// Turns the destination width into a template argument once per row, so the pixel loop has no
// width test. The default case stands for 4 bytes, the one width left that plainInteger admits.
template <int SB>
void directTo(int dstBytes, std::uint8_t* dst, std::uint8_t const* src, int count, std::uint32_t base,
              std::uint32_t const* shift, std::uint32_t const* mask, std::uint32_t const (*table)[256])
{
    switch (dstBytes)
    {
    case 1:
        direct<SB, 1>(dst, src, count, base, shift, mask, table);
        break;
    case 2:
        direct<SB, 2>(dst, src, count, base, shift, mask, table);
        break;
    case 3:
        direct<SB, 3>(dst, src, count, base, shift, mask, table);
        break;
    default:
        direct<SB, 4>(dst, src, count, base, shift, mask, table);
        break;
    }
}

// Byte j of a swizzled pixel: source byte J, or 0xFF for a negative J.
template <int J, int j>
std::uint32_t take(std::uint32_t p)
{
    if constexpr (J < 0)
        return 0xFFu << (8 * j);
    else
        return ((p >> (8 * J)) & 0xFFu) << (8 * j);
}

template <int SB, int DB, int J0, int J1, int J2, int J3>
void swizzle(std::uint8_t* dst, std::uint8_t const* src, int count)
{
    for (int i = 0; i < count; ++i, src += SB, dst += DB)
    {
        std::uint32_t const p = loadLE<SB>(src);
        // With the order 2, 1, 0, -1 the pixel 0x44332211 becomes 0xFF112233: bytes 0 and 2 change
        // places and the top byte is filled.
        std::uint32_t out = take<J0, 0>(p) | take<J1, 1>(p) | take<J2, 2>(p);
        // A 3-byte destination has no fourth byte, so J3 is ignored there; this is why such table
        // rows can pass 0 for it while their key says -1.
        if constexpr (DB > 3)
            out |= take<J3, 3>(p);
        storeLE<DB>(dst, out);
    }
}

struct Swizzle
{
    int srcBytes;
    int dstBytes;
    // The key initSwizzle searches for: the source byte that feeds each destination byte, or -1
    // for 0xFF. It has to agree with the template arguments of the loop in the same row, except
    // for a byte beyond the destination's width.
    signed char from[4];
    void (*convert)(std::uint8_t*, std::uint8_t const*, int);
};

// The reorderings between the 24- and 32-bit RGB formats that images and captures go through.
Swizzle const SWIZZLES[] = {
    {4, 4, {2, 1, 0, 3}, swizzle<4, 4, 2, 1, 0, 3>},
    {4, 4, {2, 1, 0, -1}, swizzle<4, 4, 2, 1, 0, -1>},
    {4, 4, {0, 1, 2, -1}, swizzle<4, 4, 0, 1, 2, -1>},
    {3, 4, {0, 1, 2, -1}, swizzle<3, 4, 0, 1, 2, -1>},
    {3, 4, {2, 1, 0, -1}, swizzle<3, 4, 2, 1, 0, -1>},
    {4, 3, {0, 1, 2, -1}, swizzle<4, 3, 0, 1, 2, 0>},
    {4, 3, {2, 1, 0, -1}, swizzle<4, 3, 2, 1, 0, 0>},
    {3, 3, {2, 1, 0, -1}, swizzle<3, 3, 2, 1, 0, 0>},
};

template <int DB>
void lookup(std::uint8_t* dst, std::uint8_t const* src, int count, bool nibbles, std::uint8_t const* table)
{
    // The source pointer stays put because two 4-bit pixels share a byte: pixel 5 is the low
    // nibble of src[2].
    for (int i = 0; i < count; ++i, dst += DB)
    {
        // A 4-bit source holds its first pixel in the high nibble.
        int const index = nibbles ? (src[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF : src[i];
        std::memcpy(dst, table + index * DB, DB);
    }
}
} // namespace

RowConverter::RowConverter(SurfaceFormat const& dstfmt, SurfaceFormat const& dstpalfmt, void const* dstpal,
                           SurfaceFormat const& srcfmt, SurfaceFormat const& srcpalfmt, void const* srcpal,
                           Paths paths)
    : m_kind(KIND_GENERIC), m_srcBits(srcfmt.bitsPerPixel()), m_dstBits(dstfmt.bitsPerPixel())
{
    // The pair is checked before any table is built, since the steps below index and shift by what
    // the formats say.
    dstfmt.checkRowFormats(dstpalfmt, srcfmt, srcpalfmt);
    if (paths == ALL_PATHS && dstfmt.type() == srcfmt.type())
    {
        // Nothing but the bit counts is set up on this route, which is enough for the copy in
        // convert. Paletted rows of one type keep their indices, and neither palette is consulted.
        m_kind = KIND_COPY;
        return;
    }
    // Has to come before the other init methods, which read the channels and widening tables it
    // fills.
    initGeneric(dstfmt, dstpalfmt, dstpal, srcfmt, srcpalfmt, srcpal);
    if (paths == GENERIC_ONLY)
        return;
    // Both methods leave their loop in m_swizzle, so one kind covers them. They are tried before
    // the table-driven route, which would accept the same integer pairs.
    if (initSwizzle(dstfmt, srcfmt) || initPacked(dstfmt, srcfmt))
        m_kind = KIND_SWIZZLE;
    else if (initDirect(dstfmt, srcfmt))
        m_kind = KIND_DIRECT;
    else if (m_srcPaletted && !m_dstPaletted && m_dstBits % 8 == 0)
    {
        // Paletted destinations are kept out because they need a search for the nearest entry, and
        // widths that are not whole bytes because the table is copied out in bytes.
        initLookup(dstfmt, srcpalfmt, srcpal);
        m_kind = KIND_LOOKUP;
    }
}

void RowConverter::initGeneric(SurfaceFormat const& dstfmt, SurfaceFormat const& dstpalfmt, void const* dstpal,
                               SurfaceFormat const& srcfmt, SurfaceFormat const& srcpalfmt, void const* srcpal)
{
    m_srcPaletted = isPaletted(srcfmt.type());
    m_dstPaletted = isPaletted(dstfmt.type());
    // Indices carry no channels, so for a paletted side the masks come from its palette's format.
    SurfaceFormat const readFormat = m_srcPaletted ? srcpalfmt : srcfmt;
    SurfaceFormat const writeFormat = m_dstPaletted ? dstpalfmt : dstfmt;

    // The source palette is borrowed, not copied: the generic route reads it on each conversion,
    // so it must outlive the converter there. The destination palette is copied into
    // m_searchPalette below.
    m_srcPalette = static_cast<std::uint8_t const*>(srcpal);
    m_paletteEntryBytes = readFormat.bitsPerPixel() / 8;
    if (m_srcPaletted && m_paletteEntryBytes > 0)
        ORV_ASSERT(srcpal != nullptr);
    m_readBytes = std::min(readFormat.bitsPerPixel() / 8, 4);
    m_writeBytes = std::min(dstfmt.bitsPerPixel() / 8, 4);
    m_readFloat = hdrInfo(readFormat.type());
    // Entries are searched for in bytes, so a paletted destination never takes the float output
    // route.
    m_writeFloat = m_dstPaletted ? nullptr : hdrInfo(writeFormat.type());

    for (int c = 0; c < 4; ++c)
    {
        std::uint32_t const readMask = static_cast<std::uint32_t>(FORMATDESC[readFormat.type()][2 + c]);
        m_read[c] = {readMask, lowestBit(readMask), bitCount(readMask)};
        std::uint32_t const writeMask = static_cast<std::uint32_t>(FORMATDESC[writeFormat.type()][2 + c]);
        m_write[c] = {writeMask, lowestBit(writeMask), bitCount(writeMask)};
        // More than 8 bits would overrun the 256 entries of a widening table and make the shifts
        // by 8 - bits negative.
        ORV_ASSERT(m_read[c].bits <= 8 && m_write[c].bits <= 8);

        // Narrow channels move up to 8 bits; from 4 bits on, their top bits fill the gap.
        int const n = m_read[c].bits;
        // For 5 bits, 22 becomes 176 from the shift plus 22 >> 2 = 5, giving 181, and 31 reaches
        // 255. For 3 bits there is no fill, so 7 stops at 224.
        for (int v = 0; v < (1 << n); ++v)
            m_widen[c][v] = static_cast<std::uint8_t>((v << (8 - n)) | (2 * n - 8 >= 0 ? v >> (2 * n - 8) : 0));
    }

    if (m_dstPaletted)
    {
        int const entries = paletteEntries(dstfmt);
        int const entryBytes = writeFormat.bitsPerPixel() / 8;
        // Four bytes per entry in red, green, blue, alpha order, whatever the palette's format. If
        // entries have no bytes, everything stays zero and the search returns index 0.
        m_searchPalette.assign(static_cast<std::size_t>(entries) * 4, 0);
        if (entryBytes > 0)
            ORV_ASSERT(dstpal != nullptr);
        std::uint8_t const* palette = static_cast<std::uint8_t const*>(dstpal);
        for (int e = 0; e < entries && entryBytes > 0; ++e)
        {
            std::uint32_t const entry = loadLE(palette + e * entryBytes, std::min(entryBytes, 4));
            for (int c = 0; c < 4; ++c)
            {
                Channel const& ch = m_write[c];
                // A channel the palette lacks stays 0 in each entry; it then adds the same amount
                // to each distance and cannot sway the choice. Present channels are only shifted
                // up, so 31 of 5 bits is stored as 248.
                if (ch.mask != 0)
                    m_searchPalette[e * 4 + c] = static_cast<std::uint8_t>(((entry & ch.mask) >> ch.shift) << (8 - ch.bits));
            }
        }
    }
}

bool RowConverter::initDirect(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt)
{
    if (!plainInteger(dstfmt) || !plainInteger(srcfmt))
        return false;
    // A later channel overwrites the bits it shares with an earlier one (L8 keeps blue), so
    // each channel owns only the bits no later channel writes.
    std::uint32_t later = 0;
    std::uint32_t owned[4];
    for (int c = 3; c >= 0; --c)
    {
        // Walking from alpha down to red means "later" holds just the channels the generic loop
        // writes after this one. If red, green and blue all use 0xFF, blue owns the byte and the
        // other two own nothing.
        owned[c] = m_write[c].mask & ~later;
        later |= m_write[c].mask;
    }
    // Bits that no channel writes are set, matching the all-ones start in writeInts.
    m_directBase = ~later;
    std::memset(m_direct, 0, sizeof(m_direct));
    for (int c = 0; c < 4; ++c)
    {
        Channel const& w = m_write[c];
        // Cuts an 8-bit value to the channel's width and puts it in place: 181 for a 5-bit channel
        // at bit 11 gives 22 << 11, or 0xB000. Bits owned by a later channel are dropped.
        auto bits = [&](unsigned int value) {
            return w.mask == 0 ? 0u : ((value >> (8 - w.bits)) << w.shift) & owned[c];
        };
        m_directShift[c] = static_cast<std::uint32_t>(m_read[c].shift);
        m_directMask[c] = m_read[c].mask >> m_read[c].shift;
        // A channel missing from the source is constantly full, so it goes into the base once. Its
        // lookup mask is 0 and picks entry 0, which the memset left at zero.
        if (m_read[c].mask == 0)
            m_directBase |= bits(0xFF);
        for (std::uint32_t v = 0; v <= m_directMask[c] && m_read[c].mask != 0; ++v)
            m_direct[c][v] = bits(m_widen[c][v]);
    }
    return true;
}

bool RowConverter::initSwizzle(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt)
{
    if (!plainInteger(dstfmt) || !plainInteger(srcfmt) || !wholeBytes(dstfmt) || !wholeBytes(srcfmt))
        return false;
    // Each destination byte takes the last channel written over it, or stays 0xFF.
    signed char from[4] = {-1, -1, -1, -1};
    // Channels run in ascending order so that the last one wins a shared byte. With source red in
    // byte 0 and destination red in byte 2, from[2] becomes 0. Bytes past the destination's width
    // keep -1.
    for (int j = 0; j < 4; ++j)
        for (int c = 0; c < 4; ++c)
            if ((m_write[c].mask >> (8 * j)) & 0xFFu)
                from[j] = m_read[c].mask == 0 ? -1 : static_cast<signed char>(m_read[c].shift / 8);
    for (Swizzle const& s : SWIZZLES)
    {
        // The widths are part of the match because one order can serve several of them: 0, 1, 2,
        // -1 appears for 4 to 4, 3 to 4 and 4 to 3 bytes.
        if (s.srcBytes == m_srcBits / 8 && s.dstBytes == m_dstBits / 8 && std::memcmp(s.from, from, 4) == 0)
        {
            m_swizzle = s.convert;
            return true;
        }
    }
    return false;
}

bool RowConverter::initPacked(SurfaceFormat const& dstfmt, SurfaceFormat const& srcfmt)
{
    if (!plainInteger(dstfmt) || !plainInteger(srcfmt))
        return false;
    std::uint32_t srcMasks[4];
    std::uint32_t dstMasks[4];
    for (int c = 0; c < 4; ++c)
    {
        srcMasks[c] = m_read[c].mask;
        dstMasks[c] = m_write[c].mask;
    }
    // The masks must match a compiled pair exactly. A null result is harmless, as the constructor
    // then picks another kind and m_swizzle is not called.
    m_swizzle = packedConversion(m_srcBits / 8, srcMasks, m_dstBits / 8, dstMasks);
    return m_swizzle != nullptr;
}

void RowConverter::initLookup(SurfaceFormat const& dstfmt, SurfaceFormat const& srcpalfmt, void const* srcpal)
{
    // Each entry converted once, exactly as the generic loop would convert it.
    int const entries = m_srcBits == 4 ? 16 : 256;
    m_lookup.assign(static_cast<std::size_t>(entries) * (m_dstBits / 8), 0);
    // The palette is treated as a row of 16 or 256 pixels in its own format. GENERIC_ONLY keeps
    // the temporary converter off the shortcut routes. The result is a snapshot, so later changes
    // to the palette do not show in converted rows.
    RowConverter(dstfmt, SurfaceFormat(), nullptr, srcpalfmt, SurfaceFormat(), nullptr, GENERIC_ONLY)
        .convert(m_lookup.data(), srcpal, entries);
}

void RowConverter::convert(void* dst, void const* src, int count) const
{
    ORV_ASSERT(count >= 0);
    std::uint8_t* d = static_cast<std::uint8_t*>(dst);
    std::uint8_t const* s = static_cast<std::uint8_t const*>(src);
    switch (m_kind)
    {
    // Source and destination may overlap here, thanks to memmove. Five 4-bit pixels make 20 bits,
    // and (20 + 7) / 8 copies 3 bytes.
    case KIND_COPY:
        // Rounded up, so the last pixel of an odd 4-bit row is kept.
        std::memmove(d, s, (static_cast<std::size_t>(count) * m_srcBits + 7) / 8);
        break;
    case KIND_SWIZZLE:
        m_swizzle(d, s, count);
        break;
    case KIND_DIRECT:
        convertDirect(d, s, count);
        break;
    case KIND_LOOKUP:
        convertLookup(d, s, count);
        break;
    case KIND_GENERIC:
        convertGeneric(d, s, count);
        break;
    }
}

// Fixes the source width and leaves the destination width to directTo, so both are settled before
// the first pixel is read.
void RowConverter::convertDirect(std::uint8_t* dst, std::uint8_t const* src, int count) const
{
    int const dstBytes = m_dstBits / 8;
    switch (m_srcBits / 8)
    {
    case 1:
        directTo<1>(dstBytes, dst, src, count, m_directBase, m_directShift, m_directMask, m_direct);
        break;
    case 2:
        directTo<2>(dstBytes, dst, src, count, m_directBase, m_directShift, m_directMask, m_direct);
        break;
    case 3:
        directTo<3>(dstBytes, dst, src, count, m_directBase, m_directShift, m_directMask, m_direct);
        break;
    default:
        directTo<4>(dstBytes, dst, src, count, m_directBase, m_directShift, m_directMask, m_direct);
        break;
    }
}

void RowConverter::convertLookup(std::uint8_t* dst, std::uint8_t const* src, int count) const
{
    bool const nibbles = m_srcBits == 4;
    std::uint8_t const* table = m_lookup.data();
    switch (m_dstBits / 8)
    {
    // Reached only by a format of zero bits per pixel, for which the table is empty and there is
    // nothing to write.
    case 0:
        break;
    case 1:
        lookup<1>(dst, src, count, nibbles, table);
        break;
    case 2:
        lookup<2>(dst, src, count, nibbles, table);
        break;
    case 3:
        lookup<3>(dst, src, count, nibbles, table);
        break;
    case 4:
        lookup<4>(dst, src, count, nibbles, table);
        break;
    case 8:
        lookup<8>(dst, src, count, nibbles, table);
        break;
    // Table entries lie m_dstBits / 8 bytes apart, so this loop fits 128-bit pixels; another width
    // would need its own case.
    default:
        lookup<16>(dst, src, count, nibbles, table);
        break;
    }
}

// Gives the address of a pixel's colour data, in the row itself or in the palette entry its index
// selects, so the readers need not know which. The index i counts from the start of the row, as
// 4-bit pixels have no address of their own.
std::uint8_t const* RowConverter::pixelAt(std::uint8_t const* src, int i) const
{
    if (!m_srcPaletted)
        return src + static_cast<std::size_t>(i) * (m_srcBits / 8);
    int const index = m_srcBits == 4 ? (src[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF : src[i];
    return m_srcPalette + index * m_paletteEntryBytes;
}

void RowConverter::convertGeneric(std::uint8_t* dst, std::uint8_t const* src, int count) const
{
    std::uint8_t bytes[CHUNK][4];
    float floats[CHUNK][4];
    // A row of 150 pixels runs as passes of 64, 64 and 22, which keeps the buffers on the stack at
    // a fixed size.
    for (int first = 0; first < count; first += CHUNK)
    {
        int const n = std::min(CHUNK, count - first);
        if (m_readFloat != nullptr)
        {
            readFloats(src, first, n, floats);
            // Values go through bytes only when the destination needs them, so a float to float
            // conversion keeps values below 0 or above 1.
            if (m_writeFloat == nullptr)
            {
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < 4; ++c)
                        bytes[i][c] = floatToByte(floats[i][c]);
            }
        }
        else
        {
            readInts(src, first, n, bytes);
            if (m_writeFloat != nullptr)
            {
                for (int i = 0; i < n; ++i)
                    for (int c = 0; c < 4; ++c)
                        floats[i][c] = bytes[i][c] * (1.0f / 255.0f);
            }
        }

        // Float and integer writers get a pointer moved on to this pass, while writeIndices gets
        // the row's start and the pixel number, because it needs the number's parity to choose a
        // nibble.
        if (m_writeFloat != nullptr)
            writeFloats(dst + static_cast<std::size_t>(first) * (m_dstBits / 8), floats, n);
        else if (m_dstPaletted)
            writeIndices(dst, first, bytes, n);
        else
            writeInts(dst + static_cast<std::size_t>(first) * (m_dstBits / 8), bytes, n);
    }
}

void RowConverter::readInts(std::uint8_t const* src, int first, int count, std::uint8_t (*out)[4]) const
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const pixel = loadLE(pixelAt(src, first + i), m_readBytes);
        for (int c = 0; c < 4; ++c)
        {
            // A channel the source lacks reads as full, so it fills the destination's channel.
            Channel const& ch = m_read[c];
            // Masking before the shift keeps the index below the number of values the channel can
            // hold, which is as far as its widening table is filled.
            out[i][c] = ch.mask == 0 ? 0xFF : m_widen[c][(pixel & ch.mask) >> ch.shift];
        }
    }
}

void RowConverter::readFloats(std::uint8_t const* src, int first, int count, float (*out)[4]) const
{
    int const channelBytes = m_readFloat[1] / 8;
    for (int i = 0; i < count; ++i)
    {
        std::uint8_t const* p = pixelAt(src, first + i);
        for (int c = 0; c < 4; ++c)
        {
            int const index = m_readFloat[2 + c];
            // Missing colour channels read as 0 and missing alpha as 1, unlike integer sources,
            // where each missing channel reads as full.
            if (index < 0)
                out[i][c] = c == 3 ? 1.0f : 0.0f;
            else if (channelBytes == 2)
                out[i][c] = halfToFloat(static_cast<std::uint16_t>(loadLE(p + index * 2, 2)));
            else
                std::memcpy(&out[i][c], p + index * 4, 4);
        }
    }
}

void RowConverter::writeInts(std::uint8_t* dst, std::uint8_t const (*in)[4], int count) const
{
    for (int i = 0; i < count; ++i, dst += m_dstBits / 8)
    {
        // Starting from all ones leaves the bits of no channel set, so an unused alpha byte comes
        // out as 0xFF.
        std::uint32_t packed = 0xFFFFFFFFu;
        for (int c = 0; c < 4; ++c)
        {
            Channel const& ch = m_write[c];
            // Clearing the channel's bits first makes a later channel replace an earlier one where
            // they overlap; a plain OR would mix the two. initDirect and initSwizzle reproduce
            // this order.
            if (ch.mask != 0)
                packed = (packed & ~ch.mask) | (((static_cast<std::uint32_t>(in[i][c]) >> (8 - ch.bits)) << ch.shift) & ch.mask);
        }
        storeLE(dst, packed, m_writeBytes);
    }
}

void RowConverter::writeIndices(std::uint8_t* dst, int first, std::uint8_t const (*in)[4], int count) const
{
    for (int i = 0; i < count; ++i)
    {
        int const index = nearestEntry(in[i]);
        int const at = first + i;
        // In the 4-bit cases below only half of the byte is replaced, so the neighbouring pixel
        // survives, and so does the unused half after an odd last pixel.
        if (m_dstBits == 8)
            dst[at] = static_cast<std::uint8_t>(index);
        else if ((at & 1) == 0)
            dst[at >> 1] = static_cast<std::uint8_t>((dst[at >> 1] & 0xF0) | index); // first pixel: low nibble
        else
            dst[at >> 1] = static_cast<std::uint8_t>((dst[at >> 1] & 0x0F) | (index << 4));
    }
}

void RowConverter::writeFloats(std::uint8_t* dst, float const (*in)[4], int count) const
{
    int const channelBytes = m_writeFloat[1] / 8;
    for (int i = 0; i < count; ++i, dst += m_dstBits / 8)
    {
        for (int c = 0; c < 4; ++c)
        {
            int const index = m_writeFloat[2 + c];
            // Components the format lacks are skipped. The others are stored without clamping to 0
            // to 1.
            if (index < 0)
                continue;
            if (channelBytes == 2)
                storeLE(dst + index * 2, floatToHalf(in[i][c]), 2);
            else
                std::memcpy(dst + index * 4, &in[i][c], 4);
        }
    }
}

// Compares the colour with each entry by the sum of squared channel differences, alpha counting as
// much as the others. The cost grows with the palette for each pixel written.
int RowConverter::nearestEntry(std::uint8_t const* colour) const
{
    int const entries = static_cast<int>(m_searchPalette.size() / 4);
    // Larger than any possible sum, which is at most 4 * 255 * 255 = 260100, so the first entry is
    // always taken as a candidate.
    int best = 0x40000000;
    int bestIndex = 0;
    for (int e = 0; e < entries; ++e)
    {
        std::uint8_t const* entry = &m_searchPalette[e * 4];
        int sum = 0;
        for (int c = 0; c < 4; ++c)
        {
            int const d = static_cast<int>(colour[c]) - entry[c];
            sum += d * d;
        }
        // The strict comparison lets the lowest index win among equally near entries, so
        // duplicates in a palette resolve the same way each time. An exact match ends the search,
        // since no later entry could be nearer.
        if (sum < best)
        {
            best = sum;
            bestIndex = e;
            if (sum == 0)
                break;
        }
    }
    return bestIndex;
}
} // namespace detail
} // namespace gr
