/*
 * Checks the decoding of DXT1, DXT3 and DXT5 blocks to A8R8G8B8 at three levels: the four colours
 * of a block, whole blocks against fixed results, and image rectangles copied through
 * SurfaceFormat. The block decoders are first compared with written-out values and then act as the
 * reference for the pixel lookup and the rectangle copies, so an error in them should be looked
 * for in the fixed results first. Random data comes from seeded generators and is the same on each
 * run.
 */
#include <gr/DXTDecoder.h>
#include <gr/SurfaceFormat.h>
#include "RandomBytes.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

using gr::SurfaceFormat;
using Bytes = std::vector<std::uint8_t>;
using grtest::randomBytes;

namespace
{
// Colour blocks: red over blue (four colours); a colour whose widening rounds down, over
// black; blue over red (three colours and transparent black); two equal colours.
Bytes const RED_OVER_BLUE = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x1B, 0x00, 0xFF};
Bytes const ODD_OVER_BLACK = {0x08, 0x84, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
Bytes const BLUE_OVER_RED = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
Bytes const EQUAL = {0x08, 0x84, 0x08, 0x84, 0xE4, 0xE4, 0xE4, 0xE4};
// Red 2 of 31 (16) over black: two thirds of 16 is 10.67, which colour 2 rounds to 11.
Bytes const DARK_RED_OVER_BLACK = {0x00, 0x10, 0x00, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

// Takes the decoder as a function pointer so that the three formats share it. The 16 pixels come
// back row by row, four to a row.
std::vector<unsigned int> decode(void (*decoder)(void const*, unsigned int*), Bytes const& block)
{
    std::vector<unsigned int> pixels(16);
    decoder(block.data(), pixels.data());
    return pixels;
}

TEST(DXTDecoder, BlockColoursFollowTheRoundingRules)
{
    // The two rules round differently. Colours at one and two thirds go to the nearest value,
    // while the middle colour of three rounds down: 255 and 0 give 127 (0x7F). With the last
    // argument of getBlockColorsA8R8G8B8 set, the order of the two stored colours no longer
    // matters and no transparent entry appears.
    struct Case
    {
        char const* what;
        Bytes const* block;
        bool fourColours;
        unsigned int colours[4];
    } const cases[] = {
        {"four colours", &RED_OVER_BLUE, false, {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA}},
        {"5/6-bit widening truncates", &ODD_OVER_BLACK, false, {0xFF838141, 0xFF000000, 0xFF57562B, 0xFF2C2B16}},
        {"colours 2 and 3 round to nearest", &DARK_RED_OVER_BLACK, false,
         {0xFF100000, 0xFF000000, 0xFF0B0000, 0xFF050000}},
        {"three colours and transparent black", &BLUE_OVER_RED, false, {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0}},
        {"equal colours are three-colour", &EQUAL, false, {0xFF838141, 0xFF838141, 0xFF838141, 0}},
        {"forced four colours", &BLUE_OVER_RED, true, {0xFF0000FF, 0xFFFF0000, 0xFF5500AA, 0xFFAA0055}},
        {"forced four colours, equal", &EQUAL, true, {0xFF838141, 0xFF838141, 0xFF838141, 0xFF838141}},
    };
    for (Case const& c : cases)
    {
        unsigned int colours[4];
        gr::getBlockColorsA8R8G8B8(reinterpret_cast<gr::DXTColBlock const*>(c.block->data()), colours, c.fourColours);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(colours[i], c.colours[i]) << c.what << ", colour " << i;
    }
}

TEST(DXTDecoder, GoldenBlocks)
{
    unsigned int const R = 0xFFFF0000, B = 0xFF0000FF, RB = 0xFFAA0055, BR = 0xFF5500AA;
    // Each index byte covers one row, lowest bits first: 0xE4 selects colours 0, 1, 2, 3 and 0x1B
    // the reverse.
    EXPECT_EQ(decode(gr::decodeBlockDXT1, RED_OVER_BLUE),
              (std::vector<unsigned int>{R, B, RB, BR, BR, RB, B, R, R, R, R, R, BR, BR, BR, BR}));

    // DXT3: sixteen 4-bit alphas times 17, colours always by the four-colour rule.
    Bytes dxt3 = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
    dxt3.insert(dxt3.end(), {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xFF, 0xFF, 0xFF});
    std::vector<unsigned int> expected3;
    unsigned int const rgb3[4] = {0x0000FF, 0xFF0000, 0x5500AA, 0xAA0055};
    // The first row uses colours 0 to 3 and the other three rows colour 3 throughout.
    for (unsigned int n = 0; n < 16; ++n)
        expected3.push_back(((n * 17) << 24) | rgb3[n < 4 ? n : 3]);
    EXPECT_EQ(decode(gr::decodeBlockDXT3, dxt3), expected3);

    // DXT5: pixels 0 to 7 use indices 0 to 7, pixels 8 to 15 indices 7 to 0.
    struct Case
    {
        std::uint8_t a0;
        std::uint8_t a1;
        unsigned int alphas[8];
    } const cases[] = {
        {200, 100, {200, 100, 186, 171, 157, 143, 129, 114}},
        {100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
        {7, 7, {7, 7, 7, 7, 7, 7, 0, 255}},
    };
    for (Case const& c : cases)
    {
        Bytes dxt5 = {c.a0, c.a1, 0x88, 0xC6, 0xFA, 0x77, 0x39, 0x05};
        // All four colours of EQUAL coincide under the four-colour rule, so the pixels differ in
        // alpha alone.
        dxt5.insert(dxt5.end(), EQUAL.begin(), EQUAL.end());
        std::vector<unsigned int> expected5;
        for (int n = 0; n < 16; ++n)
            expected5.push_back((c.alphas[n < 8 ? n : 15 - n] << 24) | 0x838141);
        EXPECT_EQ(decode(gr::decodeBlockDXT5, dxt5), expected5) << int(c.a0) << " " << int(c.a1);
    }
}

TEST(DXTDecoder, PixelLookupMatchesBlockDecoding)
{
    std::mt19937 random(3);
    // Five bytes of padding follow each block row, so a lookup that derived the row size from the
    // width would read the wrong block in the second row.
    int const blocksX = 3, blocksY = 2, pitch = blocksX * 16 + 5;
    Bytes const data = randomBytes(static_cast<std::size_t>(pitch) * blocksY, random);
    for (int y = 0; y < blocksY * 4; ++y)
        for (int x = 0; x < blocksX * 4; ++x)
        {
            std::vector<unsigned int> pixels(16);
            // Pixel (5, 6), for example, lies in the block at 1 * 53 + 1 * 16 = 69 and is number 2
            // * 4 + 1 = 9 inside it.
            gr::decodeBlockDXT5(data.data() + (y / 4) * pitch + (x / 4) * 16, pixels.data());
            EXPECT_EQ(gr::getPixelDXT5(x, y, data.data(), pitch), pixels[(y % 4) * 4 + x % 4]) << x << "," << y;
        }
}

// Rectangles of any size, from DXT data with padded block rows, into exactly sized buffers.
TEST(DXTDecoder, RectanglesOfOddSizesDecodeEveryPixelOnce)
{
    std::mt19937 random(11);
    struct Family
    {
        SurfaceFormat::SurfaceFormatType type;
        int blockBytes;
        void (*decoder)(void const*, unsigned int*);
    } const families[] = {
        {SurfaceFormat::SURFACE_DXT1, 8, gr::decodeBlockDXT1},
        {SurfaceFormat::SURFACE_DXT3, 16, gr::decodeBlockDXT3},
        {SurfaceFormat::SURFACE_DXT5, 16, gr::decodeBlockDXT5},
    };
    int const sizes[][2] = {{1, 1}, {3, 5}, {4, 4}, {5, 3}, {7, 9}, {13, 2}};
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    for (Family const& f : families)
        for (auto const& size : sizes)
        {
            int const w = size[0], h = size[1];
            // Partial blocks count as whole ones: a width of 5 needs two, so DXT1 rows take 2 * 8
            // + 3 = 19 bytes, padding included.
            int const pitch = (w + 3) / 4 * f.blockBytes + 3;
            Bytes const src = randomBytes(static_cast<std::size_t>(pitch) * ((h + 3) / 4), random);
            // Holds exactly w * h pixels, so writing a full 4x4 block at the right or bottom edge
            // would spill into the next row or past the end.
            Bytes dst(static_cast<std::size_t>(w) * h * 4);
            argb.copyPixels(dst.data(), w * 4, SurfaceFormat(), nullptr, f.type, src.data(), pitch, SurfaceFormat(),
                            nullptr, w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    unsigned int pixels[16];
                    f.decoder(src.data() + (y / 4) * pitch + (x / 4) * f.blockBytes, pixels);
                    std::uint8_t const* p = &dst[(y * w + x) * 4];
                    // Assembled byte by byte, blue first, so the result does not depend on the
                    // host's byte order. Alpha is cast before the shift because moving a set top
                    // bit into the sign of an int must be avoided.
                    unsigned int const got = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned int>(p[3]) << 24);
                    ASSERT_EQ(got, pixels[(y % 4) * 4 + x % 4])
                        << SurfaceFormat(f.type).toString() << " " << w << "x" << h << " at " << x << "," << y;
                }
        }
}

TEST(DXTDecoder, PalettedDestinationGetsTheNearestEntries)
{
    // Palette: the four colours of RED_OVER_BLUE (A8R8G8B8) in reverse order, the rest grey.
    Bytes palette(256 * 4, 0x80);
    unsigned int const colours[4] = {0xFF5500AA, 0xFFAA0055, 0xFF0000FF, 0xFFFF0000};
    // Writes each colour with its lowest byte first, the order in which A8R8G8B8 lies in memory.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            palette[i * 4 + b] = static_cast<std::uint8_t>(colours[i] >> (8 * b));
    Bytes indices(16);
    SurfaceFormat(SurfaceFormat::SURFACE_P8)
        .copyPixels(indices.data(), 4, SurfaceFormat::SURFACE_A8R8G8B8, palette.data(), SurfaceFormat::SURFACE_DXT1,
                    RED_OVER_BLUE.data(), 8, SurfaceFormat(), nullptr, 4, 4);
    // Each block colour has an exact match, and the reversed palette turns colour 0 into entry 3,
    // 1 into 2, and so on.
    EXPECT_EQ(indices, (Bytes{3, 2, 1, 0, 0, 1, 2, 3, 3, 3, 3, 3, 0, 0, 0, 0}));
}

TEST(DXTDecoderDeathTest, FourBitDestinationAborts)
{
    // Both buffers have the right size for a 4x4 image with 4-bit indices and 16 palette entries,
    // so the combination of formats is the only reason to abort.
    Bytes out(8);
    Bytes palette(64);
    EXPECT_DEATH(SurfaceFormat(SurfaceFormat::SURFACE_P4)
                     .copyPixels(out.data(), 2, SurfaceFormat::SURFACE_A8R8G8B8, palette.data(),
                                 SurfaceFormat::SURFACE_DXT1, RED_OVER_BLUE.data(), 8, SurfaceFormat(), nullptr, 4, 4),
                 "bitsPerPixel\\(\\) >= 8 \\|\\| !srcfmt.compressed\\(\\)");
}
} // namespace
