#include <gr/PVRTCDecoder.h>
#include <lang/Assert.h>
#include "LittleEndian.h"
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gr
{
namespace
{
bool isPowerOf2(unsigned int x)
{
    return x != 0 && (x & (x - 1)) == 0;
}

PVRTCWord readWord(std::uint8_t const* data, std::size_t index)
{
    std::uint8_t const* p = data + index * 8;
    return PVRTCWord{detail::loadLE<4>(p), detail::loadLE<4>(p + 4)};
}

// Each pixel weighs the four colours by its distances to their word centres, in units of
// WORD_WIDTH * 4; the shifts turn those sums of 5-bit colour and 4-bit alpha into 8 bits.
// The sums are stepped along, column by column and row by row.
template <int WORD_WIDTH>
void interpolate(PVRTCColour const& P, PVRTCColour const& Q, PVRTCColour const& R, PVRTCColour const& S,
                 PVRTCColour* pixels)
{
    int const colourShift = WORD_WIDTH == 8 ? 7 : 6;
    int const alphaShift = WORD_WIDTH == 8 ? 5 : 4;
    int const p[4] = {P.red, P.green, P.blue, P.alpha};
    int const q[4] = {Q.red, Q.green, Q.blue, Q.alpha};
    int const r[4] = {R.red, R.green, R.blue, R.alpha};
    int const s[4] = {S.red, S.green, S.blue, S.alpha};
    int top[4];
    int bottom[4];
    for (int c = 0; c < 4; ++c)
    {
        top[c] = WORD_WIDTH * p[c];
        bottom[c] = WORD_WIDTH * r[c];
    }
    for (int x = 0; x < WORD_WIDTH; ++x)
    {
        int sum[4];
        int step[4];
        for (int c = 0; c < 4; ++c)
        {
            sum[c] = 4 * top[c];
            step[c] = bottom[c] - top[c];
        }
        for (int y = 0; y < 4; ++y)
        {
            PVRTCColour& out = pixels[y * WORD_WIDTH + x];
            out.red = (sum[0] >> colourShift) + (sum[0] >> (colourShift - 5));
            out.green = (sum[1] >> colourShift) + (sum[1] >> (colourShift - 5));
            out.blue = (sum[2] >> colourShift) + (sum[2] >> (colourShift - 5));
            out.alpha = (sum[3] >> alphaShift) + (sum[3] >> (alphaShift - 4));
            for (int c = 0; c < 4; ++c)
                sum[c] += step[c];
        }
        for (int c = 0; c < 4; ++c)
        {
            top[c] += q[c] - p[c];
            bottom[c] += s[c] - r[c];
        }
    }
}

// A 4 bpp word unpacked once for the four areas it takes part in: colours A and B (red,
// green, blue, alpha each) and each pixel's modulation in eighths, rows top first.
struct Unpacked4
{
    int colour[8];
    std::uint8_t modulation[16];
};

void unpackRow4(std::uint8_t const* data, std::vector<unsigned int> const& columns, unsigned int rowBits,
                std::vector<Unpacked4>& row)
{
    static std::uint8_t const standard[4] = {0, 3, 5, 8};
    static std::uint8_t const punchThrough[4] = {0, 4, 14, 8};
    for (std::size_t x = 0; x < row.size(); ++x)
    {
        PVRTCWord const word = readWord(data, columns[x] | rowBits);
        Unpacked4& u = row[x];
        PVRTCColour const a = getColourA(word.colourData);
        PVRTCColour const b = getColourB(word.colourData);
        int const colour[8] = {a.red, a.green, a.blue, a.alpha, b.red, b.green, b.blue, b.alpha};
        std::memcpy(u.colour, colour, sizeof(colour));
        std::uint8_t const* codes = (word.colourData & 1) ? punchThrough : standard;
        unsigned int bits = word.modulationData;
        for (int i = 0; i < 16; ++i, bits >>= 2)
            u.modulation[i] = codes[bits & 3];
    }
}

// The area between the centres of P (top left), Q, R and S (bottom right), as the word-by-word
// decoder computes it: each colour channel interpolated from the four words' ones (the closed
// form of interpolate<4>'s steps), then A and B blended by the pixel's modulation. Writes the
// area's 16 pixels, rows top first. The eight channels (A's red, green, blue, alpha, then B's)
// are stepped together in 16 bits, which every value fits, so the lane loops vectorise.
void decodeArea4(Unpacked4 const& P, Unpacked4 const& Q, Unpacked4 const& R, Unpacked4 const& S,
                 std::uint32_t pixels[16])
{
    std::int16_t base[8], dx[8], dy[8], dxy[8];
    for (int c = 0; c < 8; ++c)
    {
        base[c] = static_cast<std::int16_t>(16 * P.colour[c]);
        dx[c] = static_cast<std::int16_t>(4 * (Q.colour[c] - P.colour[c]));
        dy[c] = static_cast<std::int16_t>(4 * (R.colour[c] - P.colour[c]));
        dxy[c] = static_cast<std::int16_t>(P.colour[c] - Q.colour[c] - R.colour[c] + S.colour[c]);
    }
    // Colour sums widen 5 bits to 8, alpha sums 4 bits.
    static std::int16_t const alphaLane[8] = {0, 0, 0, -1, 0, 0, 0, -1};
    for (int y = 0; y < 4; ++y)
    {
        // The area's pixel (x, y) is pixel (x + 2, y + 2) of the 2 by 2 group of words.
        std::uint8_t const* left = (y < 2 ? P : R).modulation + ((y + 2) & 3) * 4;
        std::uint8_t const* right = (y < 2 ? Q : S).modulation + ((y + 2) & 3) * 4;
        std::uint8_t const codes[4] = {left[2], left[3], right[0], right[1]};
        std::int16_t sum[8], step[8];
        for (int c = 0; c < 8; ++c)
        {
            sum[c] = static_cast<std::int16_t>(base[c] + y * dy[c]);
            step[c] = static_cast<std::int16_t>(dx[c] + y * dxy[c]);
        }
        for (int x = 0; x < 4; ++x)
        {
            std::int16_t wide[8];
            for (int c = 0; c < 8; ++c)
            {
                std::int16_t const colour = static_cast<std::int16_t>((sum[c] >> 6) + (sum[c] >> 1));
                std::int16_t const alpha = static_cast<std::int16_t>((sum[c] >> 4) + sum[c]);
                wide[c] = static_cast<std::int16_t>((colour & ~alphaLane[c]) | (alpha & alphaLane[c]));
                sum[c] = static_cast<std::int16_t>(sum[c] + step[c]);
            }
            // 14 is 4 with alpha punched through.
            bool const punch = codes[x] >= 10;
            int const m = punch ? codes[x] - 10 : codes[x];
            std::int16_t weighted[8];
            for (int c = 0; c < 8; ++c)
                weighted[c] = static_cast<std::int16_t>(wide[c] * (c < 4 ? 8 - m : m));
            std::uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c)
                pixel |= static_cast<std::uint32_t>(((weighted[c] + weighted[c + 4]) >> 3) & 0xFF) << (8 * c);
            pixels[y * 4 + x] = punch ? pixel & 0x00FFFFFFu : pixel;
        }
    }
}

// 4 bpp, a row of words at a time: each row is unpacked once and serves as the lower row of
// one pass and the upper row of the next (the first row also as the lower row of the last).
void decode4(std::uint8_t const* data, unsigned int width, unsigned int height, std::vector<unsigned int> const& columns,
             std::vector<unsigned int> const& rowBits, std::uint8_t* out)
{
    unsigned int const XSize = static_cast<unsigned int>(columns.size());
    unsigned int const YSize = static_cast<unsigned int>(rowBits.size());
    std::vector<Unpacked4> first(XSize);
    std::vector<Unpacked4> upper(XSize);
    std::vector<Unpacked4> lower(XSize);
    unpackRow4(data, columns, rowBits[0], first);
    for (unsigned int by = 0; by < YSize; ++by)
    {
        unsigned int const y1 = (by + 1) & (YSize - 1);
        std::vector<Unpacked4> const& top = by == 0 ? first : upper;
        if (y1 != 0)
            unpackRow4(data, columns, rowBits[y1], lower);
        std::vector<Unpacked4> const& bottom = y1 == 0 ? first : lower;
        std::uint8_t* rows[4];
        for (unsigned int y = 0; y < 4; ++y)
            rows[y] = out + static_cast<std::size_t>((by * 4 + 2 + y) & (height - 1)) * width * 4;
        std::uint32_t pixels[16];
        for (unsigned int bx = 0; bx < XSize; ++bx)
        {
            unsigned int const x1 = (bx + 1) & (XSize - 1);
            decodeArea4(top[bx], top[x1], bottom[bx], bottom[x1], pixels);
            // The last area's right half wraps round to the left edge.
            unsigned int const px = bx * 4 + 2;
            for (unsigned int y = 0; y < 4; ++y)
                for (unsigned int x = 0; x < 4; ++x)
                    detail::storeLE<4>(rows[y] + ((px + x) & (width - 1)) * 4, pixels[y * 4 + x]);
        }
        upper.swap(lower);
    }
}

void decode(std::uint8_t const* data, int bpp, unsigned int width, unsigned int height, std::uint8_t* out)
{
    unsigned int const wordWidth = bpp == 2 ? 8 : 4;
    unsigned int const wordHeight = 4;
    unsigned int const XSize = width / wordWidth;
    unsigned int const YSize = height / wordHeight;
    ORV_ASSERT(isPowerOf2(XSize));
    ORV_ASSERT(isPowerOf2(YSize));
    ORV_ASSERT(width % wordWidth == 0 && height % wordHeight == 0);

    // The twiddled position splits into a part from x and a part from y.
    std::vector<unsigned int> columns(XSize);
    std::vector<unsigned int> rows(YSize);
    for (unsigned int x = 0; x < XSize; ++x)
        columns[x] = TwiddleUV(XSize, YSize, x, 0);
    for (unsigned int y = 0; y < YSize; ++y)
        rows[y] = TwiddleUV(XSize, YSize, 0, y);
    if (bpp == 4)
    {
        decode4(data, width, height, columns, rows, out);
        return;
    }

    int values[16][8];
    int modes[16][8];
    PVRTCColour colourA[32];
    PVRTCColour colourB[32];
    for (unsigned int by = 0; by < YSize; ++by)
    {
        for (unsigned int bx = 0; bx < XSize; ++bx)
        {
            // The area between the centres of this word and its right, lower and diagonal
            // neighbours, wrapping at the edges.
            unsigned int const x1 = (bx + 1) & (XSize - 1);
            unsigned int const y1 = (by + 1) & (YSize - 1);
            PVRTCWord const P = readWord(data, columns[bx] | rows[by]);
            PVRTCWord const Q = readWord(data, columns[x1] | rows[by]);
            PVRTCWord const R = readWord(data, columns[bx] | rows[y1]);
            PVRTCWord const S = readWord(data, columns[x1] | rows[y1]);

            unpackModulations(P, 0, 0, values, modes, bpp);
            unpackModulations(Q, wordWidth, 0, values, modes, bpp);
            unpackModulations(R, 0, wordHeight, values, modes, bpp);
            unpackModulations(S, wordWidth, wordHeight, values, modes, bpp);
            interpolateColours(getColourA(P.colourData), getColourA(Q.colourData), getColourA(R.colourData),
                               getColourA(S.colourData), colourA, bpp);
            interpolateColours(getColourB(P.colourData), getColourB(Q.colourData), getColourB(R.colourData),
                               getColourB(S.colourData), colourB, bpp);

            for (unsigned int y = 0; y < wordHeight; ++y)
            {
                unsigned int const py = (by * wordHeight + wordHeight / 2 + y) & (height - 1);
                for (unsigned int x = 0; x < wordWidth; ++x)
                {
                    int m = getModulationValues(values, modes, x + wordWidth / 2, y + wordHeight / 2, bpp);
                    bool const punchThrough = m >= 10;
                    if (punchThrough)
                        m -= 10;
                    PVRTCColour const& a = colourA[y * wordWidth + x];
                    PVRTCColour const& b = colourB[y * wordWidth + x];
                    unsigned int const px = (bx * wordWidth + wordWidth / 2 + x) & (width - 1);
                    std::uint8_t* pixel = out + (static_cast<std::size_t>(py) * width + px) * 4;
                    pixel[0] = static_cast<std::uint8_t>((a.red * (8 - m) + b.red * m) >> 3);
                    pixel[1] = static_cast<std::uint8_t>((a.green * (8 - m) + b.green * m) >> 3);
                    pixel[2] = static_cast<std::uint8_t>((a.blue * (8 - m) + b.blue * m) >> 3);
                    pixel[3] = punchThrough ? 0 : static_cast<std::uint8_t>((a.alpha * (8 - m) + b.alpha * m) >> 3);
                }
            }
        }
    }
}
} // namespace

PVRTCColour getColourA(unsigned int colourData)
{
    PVRTCColour c;
    if (colourData & 0x8000)
    {
        // Opaque: 5-5-4 bits, blue widened to 5.
        c.red = (colourData & 0x7C00) >> 10;
        c.green = (colourData & 0x3E0) >> 5;
        c.blue = (colourData & 0x1E) | ((colourData & 0x1E) >> 4);
        c.alpha = 0xF;
    }
    else
    {
        // Translucent: 3-bit alpha and 4-4-3 bits, all widened.
        c.red = ((colourData & 0xF00) >> 7) | ((colourData & 0xF00) >> 11);
        c.green = ((colourData & 0xF0) >> 3) | ((colourData & 0xF0) >> 7);
        c.blue = ((colourData & 0xE) << 1) | ((colourData & 0xE) >> 2);
        c.alpha = (colourData & 0x7000) >> 11;
    }
    return c;
}

PVRTCColour getColourB(unsigned int colourData)
{
    PVRTCColour c;
    if (colourData & 0x80000000u)
    {
        c.red = (colourData & 0x7C000000) >> 26;
        c.green = (colourData & 0x3E00000) >> 21;
        c.blue = (colourData & 0x1F0000) >> 16;
        c.alpha = 0xF;
    }
    else
    {
        c.red = ((colourData & 0xF000000) >> 23) | ((colourData & 0xF000000) >> 27);
        c.green = ((colourData & 0xF00000) >> 19) | ((colourData & 0xF00000) >> 23);
        c.blue = ((colourData & 0xF0000) >> 15) | ((colourData & 0xF0000) >> 19);
        c.alpha = (colourData & 0x70000000) >> 27;
    }
    return c;
}

void interpolateColours(PVRTCColour const& P, PVRTCColour const& Q, PVRTCColour const& R, PVRTCColour const& S,
                        PVRTCColour* pixels, int bpp)
{
    if (bpp == 2)
        interpolate<8>(P, Q, R, S, pixels);
    else
        interpolate<4>(P, Q, R, S, pixels);
}

void unpackModulations(PVRTCWord const& word, int offsetX, int offsetY, int values[16][8], int modes[16][8], int bpp)
{
    unsigned int mode = word.colourData & 1;
    unsigned int bits = word.modulationData;
    if (bpp == 2)
    {
        if (mode == 0)
        {
            // One bit a pixel: 0 or full.
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 8; ++x, bits >>= 1)
                {
                    modes[x + offsetX][y + offsetY] = 0;
                    values[x + offsetX][y + offsetY] = (bits & 1) ? 3 : 0;
                }
            return;
        }
        // Two bits for every other pixel in a checkerboard. The first stored pixel's low bit
        // chooses between both-way and one-way interpolation; then the centre pixel's low bit
        // chooses vertical or horizontal. Both bits are replaced by copies of their high bits.
        if (bits & 1)
        {
            mode = (bits & (1u << 20)) ? 3 : 2;
            if (bits & (1u << 21))
                bits |= 1u << 20;
            else
                bits &= ~(1u << 20);
        }
        if (bits & 2)
            bits |= 1;
        else
            bits &= ~1u;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x)
            {
                modes[x + offsetX][y + offsetY] = static_cast<int>(mode);
                if (((x ^ y) & 1) == 0)
                {
                    values[x + offsetX][y + offsetY] = bits & 3;
                    bits >>= 2;
                }
                else
                    values[x + offsetX][y + offsetY] = 0; // interpolated, never read
            }
        return;
    }

    static int const standard[4] = {0, 3, 5, 8};
    static int const punchThrough[4] = {0, 4, 14, 8};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x, bits >>= 2)
            values[x + offsetX][y + offsetY] = mode ? punchThrough[bits & 3] : standard[bits & 3];
}

int getModulationValues(int const values[16][8], int const modes[16][8], unsigned int x, unsigned int y, int bpp)
{
    if (bpp != 2)
        return values[x][y];
    static int const eighths[4] = {0, 3, 5, 8};
    int const mode = modes[x][y];
    if (mode == 0 || ((x ^ y) & 1) == 0)
        return eighths[values[x][y]];
    if (mode == 1)
        return (eighths[values[x][y - 1]] + eighths[values[x][y + 1]] + eighths[values[x - 1][y]] +
                eighths[values[x + 1][y]] + 2) /
               4;
    if (mode == 2)
        return (eighths[values[x - 1][y]] + eighths[values[x + 1][y]] + 1) / 2;
    return (eighths[values[x][y - 1]] + eighths[values[x][y + 1]] + 1) / 2;
}

unsigned int TwiddleUV(unsigned int XSize, unsigned int YSize, unsigned int XPos, unsigned int YPos)
{
    ORV_ASSERT(isPowerOf2(XSize));
    ORV_ASSERT(isPowerOf2(YSize));
    ORV_ASSERT(XPos < XSize && YPos < YSize);
    unsigned int const minimum = std::min(XSize, YSize);
    unsigned int twiddled = 0;
    int shift = 0;
    for (unsigned int bit = 1; bit < minimum; bit <<= 1, ++shift)
    {
        if (YPos & bit)
            twiddled |= 1u << (2 * shift);
        if (XPos & bit)
            twiddled |= 2u << (2 * shift);
    }
    // Only the longer side has bits left; they go above the interleaved ones.
    return twiddled | (((XPos | YPos) >> shift) << (2 * shift));
}

int decompressPVRTC(void const* data, int do2bitMode, int width, int height, unsigned char* output)
{
    ORV_ASSERT(width >= 0 && height >= 0);
    int const bpp = do2bitMode ? 2 : 4;
    unsigned int const w = std::max(static_cast<unsigned int>(width), do2bitMode ? 16u : 8u);
    unsigned int const h = std::max(static_cast<unsigned int>(height), 8u);
    std::uint64_t const bytes = static_cast<std::uint64_t>(w) * h * bpp / 8;
    ORV_ASSERT(bytes <= static_cast<std::uint64_t>(INT_MAX));

    std::uint8_t const* src = static_cast<std::uint8_t const*>(data);
    if (w == static_cast<unsigned int>(width) && h == static_cast<unsigned int>(height))
    {
        decode(src, bpp, w, h, output);
        return static_cast<int>(bytes);
    }
    std::vector<std::uint8_t> full(static_cast<std::size_t>(w) * h * 4);
    decode(src, bpp, w, h, full.data());
    for (int y = 0; y < height; ++y)
        std::memcpy(output + static_cast<std::size_t>(y) * width * 4, full.data() + static_cast<std::size_t>(y) * w * 4,
                    static_cast<std::size_t>(width) * 4);
    return static_cast<int>(bytes);
}
} // namespace gr
