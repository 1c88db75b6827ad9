/*
 * Decodes 8-byte ETC1 blocks into 32-bit pixels stored as red, green, blue, alpha bytes, with
 * alpha fully opaque. For each block, ETCTextureDecompress takes two base colours and two table
 * numbers from the first word and the pixel indices from the second. It works out the eight
 * possible colours once, then only looks them up per pixel. modifyPixel gives the same result for
 * a single pixel.
 */
#include <gr/ETCDecoder.h>
#include "LittleEndian.h"
#include <cstdint>

namespace gr
{
// The row is a block's table number and the column a pixel's index: the index's high bit picks the
// sign, its low bit the larger step.
int const mod[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

namespace
{
int clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// A 5-bit base plus a signed 3-bit delta; a sum outside 0 to 31 wraps, as reference decoders do.
int differential(int base, int delta)
{
    // Deltas 4 to 7 stand for -4 to -1. Base 30 with delta 3 makes 33, which wraps to 1 and widens
    // to 8.
    int const v = (base + (delta >= 4 ? delta - 8 : delta)) & 0x1F;
    return (v << 3) | (v >> 2);
}

struct BaseColours
{
    int rgb[2][3];
    int table[2];
};

BaseColours baseColours(unsigned int word)
{
    BaseColours b;
    for (int c = 0; c < 3; ++c)
    {
        // Red is the block's first byte, hence the lowest byte of the little-endian word.
        int const byte = (word >> (8 * c)) & 0xFF;
        if (word & ETC_DIFF)
        {
            // A zero delta leaves the base as it is and just widens it to 8 bits.
            b.rgb[0][c] = differential(byte >> 3, 0);
            b.rgb[1][c] = differential(byte >> 3, byte & 7);
        }
        else
        {
            b.rgb[0][c] = (byte >> 4) * 17;
            b.rgb[1][c] = (byte & 0xF) * 17;
        }
    }
    b.table[0] = (word >> 29) & 7;
    b.table[1] = (word >> 26) & 7;
    return b;
}

// The block's second word read little-endian holds two 16-bit planes, each big-endian: the
// high bits of the pixel indices in bytes 4 and 5, the low bits in bytes 6 and 7.
struct IndexPlanes
{
    unsigned int high;
    unsigned int low;
};

IndexPlanes indexPlanes(unsigned int modBlock)
{
    // Bytes 12 34 56 78 (hex) load as 0x78563412 and give high 0x1234 and low 0x5678.
    return IndexPlanes{((modBlock & 0xFF) << 8) | ((modBlock >> 8) & 0xFF), ((modBlock >> 8) & 0xFF00) | (modBlock >> 24)};
}

// The index (0 to 3) of pixel (x, y); pixels are numbered down the columns.
unsigned int pixelIndex(IndexPlanes const& planes, int x, int y)
{
    int const i = x * 4 + y;
    return (((planes.high >> i) & 1) << 1) | ((planes.low >> i) & 1);
}

unsigned int modified(int red, int green, int blue, int pixelMod)
{
    // Clamping must come before packing, or a negative sum would spill into the other channels.
    unsigned int const r = static_cast<unsigned int>(clamp255(red + pixelMod));
    unsigned int const g = static_cast<unsigned int>(clamp255(green + pixelMod));
    unsigned int const b = static_cast<unsigned int>(clamp255(blue + pixelMod));
    return r | (g << 8) | (b << 16) | 0xFF000000u;
}
} // namespace

// modTable must be 0 to 7, and x and y 0 to 3 within the block; none is checked here.
unsigned int modifyPixel(int red, int green, int blue, int x, int y, unsigned int modBlock, int modTable)
{
    return modified(red, green, blue, mod[modTable][pixelIndex(indexPlanes(modBlock), x, y)]);
}

void ETCTextureDecompress(void const* src, unsigned int width, unsigned int height, void* dst, std::size_t dstPitch)
{
    std::uint8_t const* block = static_cast<std::uint8_t const*>(src);
    std::uint8_t* out = static_cast<std::uint8_t*>(dst);
    // 64-bit counters cannot wrap when the size is close to the 32-bit limit, so the loops end.
    for (std::uint64_t by = 0; by < height; by += 4)
    {
        for (std::uint64_t bx = 0; bx < width; bx += 4, block += 8)
        {
            unsigned int const word = detail::loadLE<4>(block);
            IndexPlanes const planes = indexPlanes(detail::loadLE<4>(block + 4));
            BaseColours const base = baseColours(word);
            // The four colours each sub-block's pixels choose from, as modifyPixel gives them.
            unsigned int colours[2][4];
            for (int sub = 0; sub < 2; ++sub)
                for (int i = 0; i < 4; ++i)
                    colours[sub][i] = modified(base.rgb[sub][0], base.rgb[sub][1], base.rgb[sub][2], mod[base.table[sub]][i]);
            bool const flip = (word & ETC_FLIP) != 0;
            // Blocks over the right or bottom edge are clipped, yet still take 8 source bytes. At
            // width 6 the second block writes two columns.
            for (unsigned int y = 0; y < 4 && by + y < height; ++y)
            {
                std::uint8_t* row = out + (by + y) * dstPitch + bx * 4;
                for (unsigned int x = 0; x < 4 && bx + x < width; ++x)
                {
                    // Flipped blocks split into upper and lower halves, others into left and
                    // right.
                    int const sub = flip ? (y >= 2) : (x >= 2);
                    detail::storeLE<4>(row + x * 4,
                                       colours[sub][pixelIndex(planes, static_cast<int>(x), static_cast<int>(y))]);
                }
            }
        }
    }
}

void decompressETC(void const* src, unsigned int const& width, unsigned int const& height, void* dst,
                   int const& /*mode*/)
{
    ETCTextureDecompress(src, width, height, dst, static_cast<std::size_t>(width) * 4);
}
} // namespace gr
