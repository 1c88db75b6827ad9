/*
 * Checks the ETC1 decoder in three ways: on two blocks whose colours are worked out by hand,
 * against the etc1 library on random blocks from a fixed seed, and on whole images of assorted
 * sizes. Compressed bytes go through decodeBlock or decompressETC and come out as red, green,
 * blue, alpha. The etc1 library gives only three bytes a pixel, so the expected pixels get an
 * alpha of 255 added.
 */
#include <gr/ETCDecoder.h>
#include <gr/SurfaceFormat.h>
#include <etc1.h>
#include "RandomBytes.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

using gr::SurfaceFormat;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Needs the 8 bytes of one block. The last argument, 16, is the length of an output row: 4 pixels
// of 4 bytes.
Bytes decodeBlock(Bytes const& block)
{
    Bytes out(16 * 4);
    gr::ETCTextureDecompress(block.data(), 4, 4, out.data(), 16);
    return out;
}

Bytes pixel(Bytes const& image, int x, int y, int width)
{
    return Bytes(image.begin() + (y * width + x) * 4, image.begin() + (y * width + x) * 4 + 4);
}

TEST(ETCDecoder, IndividualModeSideBySide)
{
    // Base colours (255, 0, 136) left and (0, 255, 136) right, tables 0 and 7; every pixel
    // index 0 but (0, 0) with 3 and (3, 2) with 2.
    Bytes const out = decodeBlock({0xF0, 0x0F, 0x88, 0x1C, 0x40, 0x01, 0x00, 0x01});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Index 0 adds the table's small step to each channel and clamps: left 255 + 2 stays
            // 255 and 136 + 2 = 138, right 0 + 47 = 47 and 136 + 47 = 183.
            Bytes expected = x < 2 ? Bytes{255, 2, 138, 255} : Bytes{47, 255, 183, 255};
            if (x == 0 && y == 0)
                expected = {247, 0, 128, 255};
            // Index 2 subtracts the same step: 0 stays at 0, 255 - 47 = 208, 136 - 47 = 89.
            if (x == 3 && y == 2)
                expected = {0, 208, 89, 255};
            EXPECT_EQ(pixel(out, x, y, 4), expected) << x << "," << y;
        }
    // The same two pixels one at a time, from the block's second word read little-endian.
    EXPECT_EQ(gr::modifyPixel(255, 0, 136, 0, 0, 0x01000140, 0), 0xFF8000F7u);
    // The result has red in its lowest byte and alpha in its highest: 0xFF59D000 is red 0, green
    // 208, blue 89.
    EXPECT_EQ(gr::modifyPixel(0, 255, 136, 3, 2, 0x01000140, 7), 0xFF59D000u);
}

TEST(ETCDecoder, DifferentialModeFlipped)
{
    // 5-bit bases 10, 0, 31 with deltas -1, +3, -4; tables 1 (top) and 2 (bottom); every index 1.
    Bytes const out = decodeBlock({0x57, 0x03, 0xFC, 0x2B, 0x00, 0x00, 0xFF, 0xFF});
    // A 5-bit base widens by repeating its top three bits: 10 becomes 82, and 82 + 17 = 99. Below,
    // 10 - 1 = 9 becomes 74, and 74 + 29 = 103.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(out, x, y, 4), y < 2 ? (Bytes{99, 17, 255, 255}) : (Bytes{103, 53, 251, 255})) << x << "," << y;
}

TEST(ETCDecoder, RandomBlocksMatchTheReferenceDecoder)
{
    std::mt19937 random(1);
    for (int n = 0; n < 20000; ++n)
    {
        Bytes const block = grtest::randomBytes(8, random);
        etc1_byte reference[ETC1_DECODED_BLOCK_SIZE];
        etc1_decode_block(block.data(), reference);
        Bytes const out = decodeBlock(block);
        for (int i = 0; i < 16; ++i)
        {
            Bytes const expected = {reference[i * 3], reference[i * 3 + 1], reference[i * 3 + 2], 255};
            ASSERT_EQ(Bytes(out.begin() + i * 4, out.begin() + i * 4 + 4), expected) << "block " << n << " pixel " << i;
        }
    }
}

// Any size: ((w + 3) / 4) * ((h + 3) / 4) blocks in, exactly w * h pixels out.
TEST(ETCDecoder, OddSizesWriteOnlyTheirPixels)
{
    std::mt19937 random(5);
    int const sizes[][2] = {{1, 1}, {2, 2}, {3, 7}, {4, 4}, {5, 5}, {6, 1}, {9, 13}, {16, 3}};
    for (auto const& size : sizes)
    {
        unsigned int const w = static_cast<unsigned int>(size[0]);
        unsigned int const h = static_cast<unsigned int>(size[1]);
        SurfaceFormat const etc(SurfaceFormat::SURFACE_ETC1_RGB_4BPP);
        // A started block counts whole: 3 x 7 takes 1 x 2 blocks of 8 bytes, so 16 bytes.
        Bytes const src = grtest::randomBytes(static_cast<std::size_t>(etc.getMemoryUsage(size[0], size[1])), random);
        Bytes reference(w * h * 3);
        ASSERT_EQ(etc1_decode_image(src.data(), reference.data(), w, h, 3, w * 3), 0);

        // The 16 bytes of 0xEE at the end show any write past the last pixel. The pitch of 0 below
        // stands for tightly packed rows.
        Bytes out(w * h * 4 + 16, 0xEE);
        gr::decompressETC(src.data(), w, h, out.data(), 0);
        for (unsigned int i = 0; i < w * h; ++i)
            ASSERT_EQ(Bytes(out.begin() + i * 4, out.begin() + i * 4 + 4),
                      (Bytes{reference[i * 3], reference[i * 3 + 1], reference[i * 3 + 2], 255}))
                << w << "x" << h << " pixel " << i;
        EXPECT_EQ(Bytes(out.end() - 16, out.end()), Bytes(16, 0xEE)) << w << "x" << h;

        // The same through the rectangle conversion, into rows with bytes red, green, blue.
        Bytes rgb(w * h * 3);
        SurfaceFormat(SurfaceFormat::SURFACE_B8G8R8)
            .copyPixels(rgb.data(), size[0] * 3, SurfaceFormat(), nullptr, etc, src.data(), 0, SurfaceFormat(),
                        nullptr, size[0], size[1]);
        EXPECT_EQ(rgb, reference) << w << "x" << h;
    }
}
} // namespace
