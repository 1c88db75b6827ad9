/*
 * Expands 4 by 4 DXT blocks into 0xAARRGGBB pixels. The three block decoders write 16 pixels row
 * by row, while getPixelDXT5 finds one texel in a whole surface and decodes just that. All of them
 * build the four-entry palette with getBlockColorsA8R8G8B8 and pick from it by 2-bit index. DXT3
 * and DXT5 write the colours first and then replace the top byte with the block's own alpha, so
 * that order matters.
 */
#include <gr/DXTDecoder.h>
#include "LittleEndian.h"
#include <cstddef>
#include <cstdint>

namespace gr
{
namespace
{
unsigned int argb(unsigned int a, unsigned int r, unsigned int g, unsigned int b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

unsigned int channel(unsigned int colour, int shift)
{
    return (colour >> shift) & 0xFFu;
}

// (WA * a + WB * b + ROUND) / DIVISOR on every channel of two 0xAARRGGBB colours.
template <unsigned int WA, unsigned int WB, unsigned int ROUND, unsigned int DIVISOR>
unsigned int blend(unsigned int a, unsigned int b)
{
    // Channels are computed apart, so no carry reaches a neighbour. The weights sum to DIVISOR,
    // which keeps each result within 255: (2 * 255 + 255 + 1) / 3 is 255.
    unsigned int out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= ((WA * channel(a, shift) + WB * channel(b, shift) + ROUND) / DIVISOR) << shift;
    return out;
}

unsigned int widen565(unsigned int c)
{
    // Scaling by 255 / 31 or 255 / 63 truncates but maps full scale to exactly 255; a red of 16
    // gives 4080 / 31 = 131.
    unsigned int const r = (c >> 11) & 0x1F;
    unsigned int const g = (c >> 5) & 0x3F;
    unsigned int const b = c & 0x1F;
    return argb(255, r * 255 / 31, g * 255 / 63, b * 255 / 31);
}

// The eight alphas of a DXT5 alpha block.
void alphaPalette(std::uint8_t const* block, unsigned int* alphas)
{
    unsigned int const a0 = block[0];
    unsigned int const a1 = block[1];
    alphas[0] = a0;
    alphas[1] = a1;
    // The order of the two end points selects the layout. 200 and 60 give six steps between them,
    // the first (1200 + 60 + 3) / 7 = 180. 60 and 200, or equal values, give four steps plus fixed
    // 0 and 255.
    if (a0 > a1)
    {
        for (unsigned int i = 1; i <= 6; ++i)
            alphas[1 + i] = ((7 - i) * a0 + i * a1 + 3) / 7;
    }
    else
    {
        for (unsigned int i = 1; i <= 4; ++i)
            alphas[1 + i] = ((5 - i) * a0 + i * a1 + 2) / 5;
        alphas[6] = 0;
        alphas[7] = 255;
    }
}

// The 3-bit alpha index of pixel n (0 to 15), from two little-endian 24-bit groups.
unsigned int alphaIndex(std::uint8_t const* block, int n)
{
    // Eight 3-bit indices fill 24 bits exactly, so none straddles the groups. Pixel 10 reads bytes
    // 5 to 7 and shifts by 6.
    std::uint8_t const* group = block + 2 + (n / 8) * 3;
    return (detail::loadLE<3>(group) >> (3 * (n % 8))) & 7;
}

unsigned int colourIndex(DXTColBlock const* block, int x, int y)
{
    // The lowest two bits of a row byte belong to x = 0.
    return (block->row[y] >> (2 * x)) & 3;
}

void decodeColours(void const* data, unsigned int* pixels, bool fourColours)
{
    DXTColBlock const* block = static_cast<DXTColBlock const*>(data);
    unsigned int colors[4];
    getBlockColorsA8R8G8B8(block, colors, fourColours);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = colors[colourIndex(block, x, y)];
}
} // namespace

void getBlockColorsA8R8G8B8(DXTColBlock const* block, unsigned int* colors, bool fourColours)
{
    unsigned int const c0 = detail::loadLE<2>(block->col0);
    unsigned int const c1 = detail::loadLE<2>(block->col1);
    colors[0] = widen565(c0);
    colors[1] = widen565(c1);
    // The raw 565 words are compared, not the widened colours. Without fourColours, c0 <= c1 gives
    // a midpoint and a fully transparent black as entry 3.
    if (fourColours || c0 > c1)
    {
        colors[2] = blend<2, 1, 1, 3>(colors[0], colors[1]);
        colors[3] = blend<1, 2, 1, 3>(colors[0], colors[1]);
    }
    else
    {
        colors[2] = blend<1, 1, 0, 2>(colors[0], colors[1]);
        colors[3] = 0;
    }
}

void decodeBlockDXT1(void const* block, unsigned int* pixels)
{
    decodeColours(block, pixels, false);
}

void decodeBlockDXT3(void const* block, unsigned int* pixels)
{
    std::uint8_t const* bytes = static_cast<std::uint8_t const*>(block);
    // The colour half follows eight bytes of alpha, and is always read as four colours whatever
    // the order of its end points.
    decodeColours(bytes + 8, pixels, true);
    for (int y = 0; y < 4; ++y)
    {
        // Each row has 16 bits of alpha, four per pixel with x = 0 lowest. Multiplying by 17
        // repeats the nibble, so 0x8 becomes 0x88 and 0xF becomes 0xFF.
        unsigned int const row = detail::loadLE<2>(bytes + 2 * y);
        for (int x = 0; x < 4; ++x)
            pixels[y * 4 + x] = (pixels[y * 4 + x] & 0xFFFFFFu) | ((((row >> (4 * x)) & 0xF) * 17) << 24);
    }
}

void decodeBlockDXT5(void const* block, unsigned int* pixels)
{
    std::uint8_t const* bytes = static_cast<std::uint8_t const*>(block);
    decodeColours(bytes + 8, pixels, true);
    unsigned int alphas[8];
    alphaPalette(bytes, alphas);
    for (int n = 0; n < 16; ++n)
        pixels[n] = (pixels[n] & 0xFFFFFFu) | (alphas[alphaIndex(bytes, n)] << 24);
}

unsigned int getPixelDXT5(int x, int y, void const* data, int pitch)
{
    // The pitch is the byte distance between rows of blocks, not rows of pixels. With a pitch of
    // 64, pixel (9, 6) lies in the block at 1 * 64 + 2 * 16 = 96. Coordinates must not be
    // negative.
    std::uint8_t const* block = static_cast<std::uint8_t const*>(data) +
                                static_cast<std::ptrdiff_t>(y / 4) * pitch + static_cast<std::ptrdiff_t>(x / 4) * 16;
    unsigned int colors[4];
    DXTColBlock const* colourBlock = reinterpret_cast<DXTColBlock const*>(block + 8);
    getBlockColorsA8R8G8B8(colourBlock, colors, true);
    unsigned int alphas[8];
    alphaPalette(block, alphas);
    unsigned int const rgb = colors[colourIndex(colourBlock, x % 4, y % 4)] & 0xFFFFFFu;
    return rgb | (alphas[alphaIndex(block, 4 * (y % 4) + x % 4)] << 24);
}
} // namespace gr
