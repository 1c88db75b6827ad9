#include <gr/PVRTCDecoder.h>
#include <gr/SurfaceFormat.h>
#include "RandomBytes.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

using gr::SurfaceFormat;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// One word: the modulation bits, then colour A in the low and colour B in the high 16 bits.
Bytes word(std::uint32_t modulation, std::uint16_t colourA, std::uint16_t colourB)
{
    std::uint32_t const colour = (static_cast<std::uint32_t>(colourB) << 16) | colourA;
    Bytes out;
    for (std::uint32_t v : {modulation, colour})
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

Bytes repeat(Bytes const& w, int count)
{
    Bytes out;
    for (int i = 0; i < count; ++i)
        out.insert(out.end(), w.begin(), w.end());
    return out;
}

Bytes decode(Bytes const& data, int twoBits, int width, int height, int* bytes = nullptr)
{
    Bytes out(static_cast<std::size_t>(width) * height * 4);
    int const n = gr::decompressPVRTC(data.data(), twoBits, width, height, out.data());
    if (bytes)
        *bytes = n;
    return out;
}

Bytes pixel(Bytes const& image, int x, int y, int width)
{
    return Bytes(image.begin() + (y * width + x) * 4, image.begin() + (y * width + x) * 4 + 4);
}

std::uint16_t const RED = 0xFC00;       // colour A, opaque
std::uint16_t const RED_PUNCH = 0xFC01; // colour A, opaque, second modulation mode
std::uint16_t const BLUE = 0x801F;      // colour B, opaque

TEST(PVRTCDecoder, TwiddledOrderInterleavesWithYLowest)
{
    struct Case
    {
        unsigned int xSize, ySize, x, y, index;
    } const cases[] = {
        {4, 4, 1, 0, 2}, {4, 4, 0, 1, 1}, {4, 4, 3, 2, 14}, {4, 4, 3, 3, 15}, {8, 2, 5, 1, 11},
        {2, 8, 1, 5, 11}, {1, 1, 0, 0, 0}, {1, 4, 0, 3, 3},  {4, 2, 3, 0, 6},
    };
    for (Case const& c : cases)
        EXPECT_EQ(gr::TwiddleUV(c.xSize, c.ySize, c.x, c.y), c.index)
            << c.xSize << "x" << c.ySize << " at " << c.x << "," << c.y;
}

TEST(PVRTCDecoder, UniformWordsBlendTheirColoursByModulation)
{
    struct Case
    {
        char const* what;
        std::uint32_t modulation;
        std::uint16_t a;
        std::uint16_t b;
        Bytes expected;
    } const cases[] = {
        {"code 0 is colour A", 0x00000000, RED, BLUE, {255, 0, 0, 255}},
        {"code 1 is 3/8 of B", 0x55555555, RED, BLUE, {159, 0, 95, 255}},
        {"code 2 is 5/8 of B", 0xAAAAAAAA, RED, BLUE, {95, 0, 159, 255}},
        {"code 3 is colour B", 0xFFFFFFFF, RED, BLUE, {0, 0, 255, 255}},
        {"second mode, code 1 is half way", 0x55555555, RED_PUNCH, BLUE, {127, 0, 127, 255}},
        {"second mode, code 2 punches alpha through", 0xAAAAAAAA, RED_PUNCH, BLUE, {127, 0, 127, 0}},
        {"second mode, code 3 is colour B", 0xFFFFFFFF, RED_PUNCH, BLUE, {0, 0, 255, 255}},
        {"translucent A: 3-bit alpha, 4-4-3 colour", 0x00000000, 0x7F0E, BLUE, {255, 0, 255, 238}},
        {"translucent B: 3-bit alpha, 4-4-4 colour", 0xFFFFFFFF, RED, 0x3F80, {255, 140, 0, 102}},
    };
    for (Case const& c : cases)
    {
        Bytes const image = decode(repeat(word(c.modulation, c.a, c.b), 4), 0, 8, 8);
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(pixel(image, i % 8, i / 8, 8), c.expected) << c.what << ", pixel " << i;
    }
}

TEST(PVRTCDecoder, ColoursInterpolateBetweenWordCentresAndWrap)
{
    // Words in twiddled order (0,0), (0,1), (1,0), (1,1); only (1,0) is white.
    Bytes const black = word(0, 0x8000, 0x8000);
    Bytes data = black;
    data.insert(data.end(), black.begin(), black.end());
    Bytes const white = word(0, 0xFFFE, 0x8000);
    data.insert(data.end(), white.begin(), white.end());
    data.insert(data.end(), black.begin(), black.end());
    Bytes const image = decode(data, 0, 8, 8);

    struct Case
    {
        int x, y, grey;
    } const cases[] = {
        {6, 2, 255}, {2, 2, 0}, {4, 2, 127}, {7, 3, 143}, {0, 0, 63}, {1, 5, 15}, {2, 6, 0},
    };
    for (Case const& c : cases)
    {
        std::uint8_t const g = static_cast<std::uint8_t>(c.grey);
        EXPECT_EQ(pixel(image, c.x, c.y, 8), (Bytes{g, g, g, 255})) << c.x << "," << c.y;
    }

    // A grid twice as wide as high keeps the extra x bit above the interleaved ones.
    Bytes wide = repeat(black, 8);
    std::copy(white.begin(), white.end(), wide.begin() + 6 * 8);
    Bytes const wideImage = decode(wide, 0, 16, 8);
    EXPECT_EQ(pixel(wideImage, 14, 2, 16), (Bytes{255, 255, 255, 255}));
    for (int x : {2, 6, 10})
        EXPECT_EQ(pixel(wideImage, x, 2, 16), (Bytes{0, 0, 0, 255})) << x;
    EXPECT_EQ(pixel(wideImage, 14, 6, 16), (Bytes{0, 0, 0, 255}));
}

TEST(PVRTCDecoder, TwoBitModes)
{
    Bytes const red = {255, 0, 0, 255}, blue = {0, 0, 255, 255}, purple = {127, 0, 127, 255};
    // One bit a pixel: rows 0 and 1 of each word are B.
    Bytes const direct = decode(repeat(word(0x0000FFFF, RED, BLUE), 4), 1, 16, 8);
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(pixel(direct, i % 16, i / 16, 16), (i / 16) % 4 < 2 ? blue : red) << "pixel " << i;

    // Stored checkerboard pixels are B in even rows and A in odd rows; the others are
    // interpolated both ways, horizontally or vertically.
    struct Case
    {
        char const* what;
        std::uint32_t modulation;
        Bytes evenRow;
        Bytes oddRow;
    } const cases[] = {
        {"both ways", 0x00FF00FE, purple, purple},
        {"horizontally", 0x00EF00FF, blue, red},
        {"vertically", 0x00FF00FF, red, blue},
    };
    for (Case const& c : cases)
    {
        Bytes const image = decode(repeat(word(c.modulation, RED_PUNCH, BLUE), 4), 1, 16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                bool const stored = ((x ^ y) & 1) == 0;
                Bytes const& expected = stored ? (y % 2 == 0 ? blue : red) : (y % 2 == 0 ? c.evenRow : c.oddRow);
                ASSERT_EQ(pixel(image, x, y, 16), expected) << c.what << " at " << x << "," << y;
            }
    }
}

// The pixels between the stored ones of a 2 bpp word take the mean of their stored neighbours
// in eighths, rounded half up: (sum + 2) / 4 both ways, (sum + 1) / 2 one way. Every word of the
// image is the same word, so its pattern repeats every 8 by 4 pixels. Worked out by hand, with
// A red and B blue, a pixel of m eighths is red (255 * (8 - m)) >> 3 and blue (255 * m) >> 3.
TEST(PVRTCDecoder, TwoBitInterpolationRoundsHalfUp)
{
    struct Eighths
    {
        int x, y, m;
    };
    struct Case
    {
        char const* what;
        std::uint32_t modulation;
        std::vector<Eighths> pixels; // all others 0
    } const cases[] = {
        // Codes of 3/8 at the stored (3, 1) and (5, 1): a pixel between both sums 6 (2 eighths),
        // their other neighbours 3 (1 eighth). The first code's low bit 0 keeps both ways.
        {"both ways",
         0x00001400,
         {{3, 1, 3}, {5, 1, 3}, {4, 1, 2}, {2, 1, 1}, {3, 0, 1}, {3, 2, 1}, {5, 0, 1}, {5, 2, 1}, {6, 1, 1}}},
        // The first code's low bit 1 picks one way, the eleventh code's low bit 0 horizontally;
        // both bits then copy their high bits (0). Row 1 stores 3/8, 0, 3/8, 0: every pixel
        // between them is (3 + 0 + 1) / 2 = 2 eighths.
        {"horizontally",
         0x00001101,
         {{1, 1, 3}, {5, 1, 3}, {0, 1, 2}, {2, 1, 2}, {4, 1, 2}, {6, 1, 2}}},
        // The eleventh code's low bit 1: vertically. Column 2 stores 3/8 at the top and 0 below.
        {"vertically", 0x00100005, {{2, 0, 3}, {2, 1, 2}, {2, 3, 2}}},
    };
    for (Case const& c : cases)
    {
        Bytes const image = decode(repeat(word(c.modulation, RED_PUNCH, BLUE), 4), 1, 16, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                int m = 0;
                for (Eighths const& e : c.pixels)
                    if (e.x == x % 8 && e.y == y % 4)
                        m = e.m;
                Bytes const expected = {static_cast<std::uint8_t>((255 * (8 - m)) >> 3), 0,
                                        static_cast<std::uint8_t>((255 * m) >> 3), 255};
                ASSERT_EQ(pixel(image, x, y, 16), expected) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(PVRTCDecoder, SmallImagesDecodeAtTheMinimumSize)
{
    std::mt19937 random(9);
    struct Case
    {
        int twoBits, width, height, minWidth, bytes;
    } const cases[] = {
        {0, 4, 4, 8, 32}, {0, 1, 1, 8, 32}, {0, 8, 2, 8, 32}, {0, 2, 16, 8, 64},
        {1, 8, 4, 16, 32}, {1, 1, 1, 16, 32}, {1, 32, 2, 32, 64}, {1, 4, 16, 16, 64},
    };
    for (Case const& c : cases)
    {
        int const fullHeight = std::max(c.height, 8);
        Bytes const data = grtest::randomBytes(static_cast<std::size_t>(c.bytes), random);
        int fullBytes = 0, bytes = 0;
        Bytes const full = decode(data, c.twoBits, c.minWidth, fullHeight, &fullBytes);
        Bytes const small = decode(data, c.twoBits, c.width, c.height, &bytes);
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(fullBytes, c.bytes);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(pixel(small, x, y, c.width), pixel(full, x, y, c.minWidth))
                    << c.twoBits << " " << c.width << "x" << c.height << " at " << x << "," << y;
    }
}

TEST(PVRTCDecoder, RectangleConversionUsesTheFormatsBitsPerPixel)
{
    std::mt19937 random(4);
    struct Case
    {
        SurfaceFormat::SurfaceFormatType type;
        int twoBits;
    } const cases[] = {
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 1},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 1},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 0},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 0},
    };
    for (Case const& c : cases)
    {
        SurfaceFormat const src(c.type);
        for (auto const& size : {std::pair<int, int>(32, 16), std::pair<int, int>(3, 5)})
        {
            Bytes const data =
                grtest::randomBytes(static_cast<std::size_t>(src.getMemoryUsage(size.first, size.second)), random);
            Bytes out(static_cast<std::size_t>(size.first) * size.second * 4);
            SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8)
                .copyPixels(out.data(), size.first * 4, SurfaceFormat(), nullptr, src, data.data(), 0, SurfaceFormat(),
                            nullptr, size.first, size.second);
            EXPECT_EQ(out, decode(data, c.twoBits, size.first, size.second)) << src.toString();
        }
    }
}

// Random words hit every mode, colour kind and modulation code together; the sums were taken
// from the word-by-word decoder, so any faster decoding must give the same pixels.
TEST(PVRTCDecoder, RandomImagesDecodeToKnownPixels)
{
    struct Case
    {
        int twoBits, width, height;
        std::uint64_t fnv1a;
    } const cases[] = {
        {0, 8, 8, 7028331729207907095ull},    {0, 32, 16, 13679449124261022582ull},
        {0, 16, 64, 4901528324117479041ull},  {0, 128, 128, 9998831072802603839ull},
        {1, 16, 8, 1111007103368449290ull},   {1, 32, 16, 10452475917335233952ull},
        {1, 16, 64, 488589022474409560ull},   {1, 128, 128, 17587690875640951038ull},
    };
    for (Case const& c : cases)
    {
        std::mt19937 random(static_cast<unsigned>(c.width * 1000 + c.height * 10 + c.twoBits));
        Bytes const data = grtest::randomBytes(static_cast<std::size_t>(c.width * c.height * (c.twoBits ? 2 : 4) / 8), random);
        std::uint64_t hash = 14695981039346656037ull;
        for (std::uint8_t b : decode(data, c.twoBits, c.width, c.height))
            hash = (hash ^ b) * 1099511628211ull;
        EXPECT_EQ(hash, c.fnv1a) << c.twoBits << " " << c.width << "x" << c.height;
    }
}

TEST(PVRTCDecoderDeathTest, GridMustBeWholePowersOfTwo)
{
    Bytes data(1024);
    Bytes out(64 * 64 * 4);
    EXPECT_DEATH(gr::decompressPVRTC(data.data(), 0, 24, 8, out.data()), "isPowerOf2\\(XSize\\)");
    EXPECT_DEATH(gr::decompressPVRTC(data.data(), 1, 16, 12, out.data()), "isPowerOf2\\(YSize\\)");
    EXPECT_DEATH(gr::decompressPVRTC(data.data(), 0, 10, 8, out.data()), "width % wordWidth == 0");
}
} // namespace
