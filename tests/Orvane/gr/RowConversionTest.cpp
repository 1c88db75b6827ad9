/*
 * Checks the conversion of single pixel rows at three levels. Tables of literal bytes pin the
 * rules for channel order, widening, narrowing, clamping and missing channels, and further tests
 * cover palettes on either side. The largest test then builds gr::detail::RowConverter twice for
 * each pair of different uncompressed formats, once restricted to the generic loop, and demands
 * identical output. Most comparisons go through hex, so a mismatch prints as readable bytes. The
 * death tests at the end match the text of the assertions that guard the format arguments.
 */
#include <gr/SurfaceFormat.h>
#include <gr/detail/RowConverter.h>
#include "RandomBytes.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using gr::SurfaceFormat;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// Copies the values as they lie in memory, so the bytes are in the byte order of the machine.
Bytes floats(std::vector<float> const& values)
{
    Bytes out(values.size() * 4);
    std::memcpy(out.data(), values.data(), out.size());
    return out;
}

// Takes bit patterns instead of values, so that an expected NaN or infinity can be compared bit by
// bit; a NaN never compares equal as a float.
Bytes floatBits(std::vector<std::uint32_t> const& bits)
{
    Bytes out(bits.size() * 4);
    std::memcpy(out.data(), bits.data(), out.size());
    return out;
}

// Writes the low byte first by shifting, whatever the machine's byte order: 0x3800 becomes 00 38.
Bytes halves(std::vector<std::uint16_t> const& values)
{
    Bytes out;
    for (std::uint16_t v : values)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

std::string hex(Bytes const& bytes)
{
    std::string s;
    // Two digits, a space and the terminating zero.
    char buf[4];
    for (std::uint8_t b : bytes)
    {
        std::snprintf(buf, sizeof(buf), "%02X ", b);
        s += buf;
    }
    return s;
}

// The output buffer is passed by value with its initial contents and returned after the
// conversion. Whatever the conversion leaves alone is therefore visible in the result. The caller
// must size it for count pixels, and the palettes default to none.
Bytes convertRow(SurfaceFormat dst, SurfaceFormat src, Bytes const& in, int count, Bytes out,
                 SurfaceFormat dstpalfmt = SurfaceFormat(), void const* dstpal = nullptr,
                 SurfaceFormat srcpalfmt = SurfaceFormat(), void const* srcpal = nullptr)
{
    dst.copyPixels(out.data(), dstpalfmt, dstpal, src, in.data(), srcpalfmt, srcpal, count);
    return out;
}

float const NaN = std::numeric_limits<float>::quiet_NaN();
float const Inf = std::numeric_limits<float>::infinity();

// Bytes are listed in memory order, so A8R8G8B8 reads blue, green, red, alpha. Widening example:
// 0x8401 in R5G6B5 holds red 16, green 32 and blue 1. Repeating the top bits below gives red 128 +
// 4 = 0x84, green 128 + 2 = 0x82 and blue 8 + 0 = 0x08. R3G3B2 channels are only shifted: 0xAB is
// red 5, green 2, blue 3 and becomes 0xA0, 0x40, 0xC0.
TEST(RowConversion, ExactBytesBetweenFormats)
{
    // Narrowing drops low bits: blue 0x08, green 0x80 and red 0xFF become 1, 32 and 31, which pack
    // to 0xFC01. In R6G6B6 the same shift gives 0x3F020, and the 14 bits that belong to no channel
    // are then set, giving 0xFFFFF020.
    struct Case
    {
        char const* what;
        SurfaceFormat::SurfaceFormatType dst;
        SurfaceFormat::SurfaceFormatType src;
        // Float channels are clamped to 0..1, multiplied by 255 and truncated: 0.5 gives 127.5 and
        // so 0x7F, 0.25 gives 63.75 and so 0x3F. The other way a byte is divided by 255: 0x33 is
        // 51 / 255 = 0.2, which is 0x3266 as a half float.
        Bytes in;
        // For halves, 1 + 2^-11 lies midway between two values and goes up to 0x3C01, while 1 +
        // 2^-12 falls back to 0x3C00. 65504 is the largest finite half, and 65520 already rounds
        // to infinity. A tiny negative number loses its sign and becomes 0x0000.
        Bytes expected;
    } const cases[] = {
        {"alpha moves to the last byte", SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x00, 0x00, 0xFF, 0x80}, {0xFF, 0x00, 0x00, 0x80}},
        {"missing alpha is opaque", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R8G8B8, {0x11, 0x22, 0x33},
         {0x11, 0x22, 0x33, 0xFF}},
        {"X byte is set", SurfaceFormat::SURFACE_X8R8G8B8, SurfaceFormat::SURFACE_R8G8B8, {0x11, 0x22, 0x33},
         {0x11, 0x22, 0x33, 0xFF}},
        {"X byte is set over alpha", SurfaceFormat::SURFACE_X8R8G8B8, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x01, 0x02, 0x03, 0x40}, {0x01, 0x02, 0x03, 0xFF}},
        {"red and blue swap", SurfaceFormat::SURFACE_B8G8R8, SurfaceFormat::SURFACE_R8G8B8, {0x11, 0x22, 0x33},
         {0x33, 0x22, 0x11}},
        {"equal types copy the X byte too", SurfaceFormat::SURFACE_X8R8G8B8, SurfaceFormat::SURFACE_X8R8G8B8,
         {0x01, 0x02, 0x03, 0x00}, {0x01, 0x02, 0x03, 0x00}},
        {"full 5/6-bit channels widen to 255", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R5G6B5,
         {0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"5/6-bit channels replicate their top bits", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R5G6B5,
         {0x01, 0x84}, {0x08, 0x82, 0x84, 0xFF}},
        {"1-bit alpha only moves up", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A1R5G5B5, {0x00, 0x80},
         {0x00, 0x00, 0x00, 0x80}},
        {"alpha 0x80 is a 1-bit 1", SurfaceFormat::SURFACE_A1R5G5B5, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x00, 0x00, 0x00, 0x80}, {0x00, 0x80}},
        {"alpha 0x7F is a 1-bit 0", SurfaceFormat::SURFACE_A1R5G5B5, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x00, 0x00, 0xFF, 0x7F}, {0x00, 0x7C}},
        {"4-bit channels times 17", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A4R4G4B4, {0x34, 0x12},
         {0x44, 0x33, 0x22, 0x11}},
        {"2- and 3-bit channels only move up", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R3G3B2, {0xAB},
         {0xC0, 0x40, 0xA0, 0xFF}},
        {"luminance fills red, green and blue", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_L8, {0x5A},
         {0x5A, 0x5A, 0x5A, 0xFF}},
        {"alpha alone is white", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A8, {0x7F},
         {0xFF, 0xFF, 0xFF, 0x7F}},
        {"luminance takes the last channel written, blue", SurfaceFormat::SURFACE_L8, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x30, 0x20, 0x10, 0x40}, {0x30}},
        {"luminance and alpha", SurfaceFormat::SURFACE_A8L8, SurfaceFormat::SURFACE_A8R8G8B8, {0x30, 0x20, 0x10, 0x40},
         {0x30, 0x40}},
        {"narrowing truncates", SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8R8G8B8, {0x08, 0x80, 0xFF, 0x00},
         {0x01, 0xFC}},
        {"alpha in the low nibble", SurfaceFormat::SURFACE_R4G4B4A4, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x56, 0x34, 0x12, 0x78}, {0x57, 0x13}},
        {"bits outside every mask are set", SurfaceFormat::SURFACE_R6G6B6, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x80, 0x00, 0xFF, 0x00}, {0x20, 0xF0, 0xFF, 0xFF}},
        {"a depth source has no channels", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_D24,
         {0x12, 0x34, 0x56}, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"floats clamp and truncate", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A32B32G32R32F,
         floats({1.5f, -0.2f, 0.5f, 1.0f}), {0x7F, 0x00, 0xFF, 0xFF}},
        {"NaN gives 0, infinities clamp", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A32B32G32R32F,
         floats({NaN, Inf, -Inf, 0.25f}), {0x00, 0xFF, 0x00, 0x3F}},
        {"a half float with green, blue absent and alpha 1", SurfaceFormat::SURFACE_A8R8G8B8,
         SurfaceFormat::SURFACE_R16F, halves({0x3800}), {0x00, 0x00, 0x7F, 0xFF}},
        {"two half floats", SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_G16R16F, halves({0x3C00, 0x3400}),
         {0x00, 0x3F, 0xFF, 0xFF}},
        {"bytes to half floats", SurfaceFormat::SURFACE_A16B16G16R16F, SurfaceFormat::SURFACE_A8R8G8B8,
         {0x33, 0x00, 0xFF, 0x80}, halves({0x3C00, 0x0000, 0x3266, 0x3804})},
        {"missing alpha is 1.0 in floats", SurfaceFormat::SURFACE_A32B32G32R32F, SurfaceFormat::SURFACE_R8G8B8,
         {0x00, 0x00, 0xFF}, floats({1.0f, 0.0f, 0.0f, 1.0f})},
        {"alpha alone is white in floats", SurfaceFormat::SURFACE_A32B32G32R32F, SurfaceFormat::SURFACE_A8, {0x00},
         floats({1.0f, 1.0f, 1.0f, 0.0f})},
        {"half subnormal, infinities and a normal", SurfaceFormat::SURFACE_A32B32G32R32F,
         SurfaceFormat::SURFACE_A16B16G16R16F, halves({0x0001, 0x7C00, 0xFC00, 0x3555}),
         floatBits({0x33800000, 0x7F800000, 0xFF800000, 0x3EAAA000})},
        {"half NaN stays NaN", SurfaceFormat::SURFACE_A32B32G32R32F, SurfaceFormat::SURFACE_R16F, halves({0x7E00}),
         floatBits({0x7FC00000, 0, 0, 0x3F800000})},
        {"floats pass between float formats", SurfaceFormat::SURFACE_G32R32F, SurfaceFormat::SURFACE_A16B16G16R16F,
         halves({0x3C00, 0x3555, 0x0000, 0x0000}), floats({1.0f, 0.333251953125f})},
        {"float to half rounds half a unit up, overflows to infinity, flushes below 2^-24 to +0",
         SurfaceFormat::SURFACE_R16F, SurfaceFormat::SURFACE_R32F,
         floats({1.0f, 65504.0f, 65520.0f, 1e-8f, std::ldexp(1.0f, -24), -2.0f, 1.0f + std::ldexp(1.0f, -11),
                 1.0f + std::ldexp(1.0f, -12), 1.5f * std::ldexp(1.0f, -24), -1e-10f, NaN, 1e6f}),
         halves({0x3C00, 0x7BFF, 0x7C00, 0x0000, 0x0001, 0xC000, 0x3C01, 0x3C00, 0x0002, 0x0000, 0x7E00, 0x7C00})},
    };
    for (Case const& c : cases)
    {
        SurfaceFormat const src(c.src);
        // The pixel count follows from the input size: twelve R32F values are 48 bytes, 384 bits,
        // divided by 32.
        int const count = static_cast<int>(c.in.size() * 8 / src.bitsPerPixel());
        // The 0xCD fill makes a byte that was never written show up as a mismatch.
        Bytes const out = convertRow(c.dst, src, c.in, count, Bytes(c.expected.size(), 0xCD));
        EXPECT_EQ(hex(out), hex(c.expected)) << c.what << ": " << src.toString() << " to " << SurfaceFormat(c.dst).toString();
    }
}

// 256 A8R8G8B8 entries: blue i, green 255 - i, red i ^ 0x55, alpha 0x80.
Bytes testPalette()
{
    Bytes palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                       static_cast<std::uint8_t>(i ^ 0x55), 0x80});
    return palette;
}

TEST(RowConversion, PalettedSourcesReadTheirEntries)
{
    Bytes const palette = testPalette();
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    Bytes const out = convertRow(SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_P8, {0, 2, 255}, 3, Bytes(12),
                                 SurfaceFormat(), nullptr, argb, palette.data());
    // Entry 2 is blue 0x02, green 255 - 2 = 0xFD and red 2 ^ 0x55 = 0x57; A8B8G8R8 puts red first,
    // hence 57 FD 02 80.
    EXPECT_EQ(hex(out), hex({0x55, 0xFF, 0x00, 0x80, 0x57, 0xFD, 0x02, 0x80, 0xAA, 0x00, 0xFF, 0x80}));

    // P4 holds its first pixel in the high nibble.
    Bytes rgb;
    // Entry i holds blue 16 * i, green i and red 0, so the index that was read can be seen in the
    // result. The bytes 0x12, 0x3F give indices 1, 2 and 3; the final F lies beyond the three
    // pixels asked for.
    for (int i = 0; i < 16; ++i)
        rgb.insert(rgb.end(), {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(i), 0});
    Bytes const fromP4 = convertRow(argb, SurfaceFormat::SURFACE_P4, {0x12, 0x3F}, 3, Bytes(12), SurfaceFormat(), nullptr,
                                    SurfaceFormat::SURFACE_R8G8B8, rgb.data());
    EXPECT_EQ(hex(fromP4), hex({0x10, 0x01, 0x00, 0xFF, 0x20, 0x02, 0x00, 0xFF, 0x30, 0x03, 0x00, 0xFF}));

    // Float entries are read as floats.
    std::vector<float> entries(256 * 4, 0.0f);
    float const entry1[4] = {0.5f, 1.0f, 0.0f, 1.0f};
    // Four floats make one entry, so element 4 is where entry 1 starts. Its red 0.5 comes out as
    // 0x7F in the third byte.
    std::memcpy(&entries[4], entry1, sizeof(entry1));
    Bytes const fromFloats = convertRow(argb, SurfaceFormat::SURFACE_P8, {1}, 1, Bytes(4), SurfaceFormat(), nullptr,
                                        SurfaceFormat::SURFACE_A32B32G32R32F, entries.data());
    EXPECT_EQ(hex(fromFloats), hex({0x00, 0xFF, 0x7F, 0xFF}));
}

TEST(RowConversion, PalettedDestinationsTakeTheNearestEntry)
{
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    // The fill of 200 keeps all entries not set below far from the colours searched for.
    Bytes palette(256 * 4, 200);
    auto setEntry = [&](int i, std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
        palette[i * 4 + 0] = b;
        palette[i * 4 + 1] = g;
        palette[i * 4 + 2] = r;
        palette[i * 4 + 3] = a;
    };
    // Entries 2 and 5 differ from the colour 10, 10, 10, 255 by one step of blue in opposite
    // directions. They are equally near, and the lower index must win.
    setEntry(2, 11, 10, 10, 255);
    setEntry(5, 9, 10, 10, 255);
    // Entries 3 and 7 are identical, so an exact match has to stop at the first of them.
    setEntry(3, 1, 2, 3, 4);
    setEntry(7, 1, 2, 3, 4);

    struct Case
    {
        char const* what;
        Bytes colour;
        int index;
    } const cases[] = {
        {"first exact match", {1, 2, 3, 4}, 3},
        {"first of equally near entries", {10, 10, 10, 255}, 2},
        {"nearest by squared distance", {0, 0, 0, 0}, 3},
    };
    for (Case const& c : cases)
    {
        Bytes const out = convertRow(SurfaceFormat::SURFACE_P8, argb, c.colour, 1, Bytes(1, 0xEE), argb, palette.data());
        EXPECT_EQ(out[0], c.index) << c.what;
    }

    // P4 writes its first pixel into the low nibble and keeps the other one.
    Bytes const colours = {1, 1, 1, 1, 2, 2, 2, 2, 5, 5, 5, 5};
    Bytes small(16 * 4);
    for (int i = 0; i < 16; ++i)
        std::fill(small.begin() + i * 4, small.begin() + i * 4 + 4, static_cast<std::uint8_t>(i));
    // The colours match entries 1, 2 and 5. The first byte is index 2 above index 1, 0x21; the
    // second gets 5 in its low nibble and keeps F from the fill. This order is the reverse of the
    // one used when P4 is the source.
    Bytes const p4 = convertRow(SurfaceFormat::SURFACE_P4, argb, colours, 3, Bytes(2, 0xFF), argb, small.data());
    EXPECT_EQ(hex(p4), hex({0x21, 0xF5}));
}

TEST(RowConversion, EqualPalettedTypesCopyIndices)
{
    Bytes const palette = testPalette();
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    // The indices go across unchanged even though a palette is given on both sides. The P4 case
    // below passes no palettes at all; its three pixels occupy 12 bits, and rounding that down to
    // one byte would leave 0xEE in place.
    EXPECT_EQ(hex(convertRow(SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_P8, {5, 9, 200}, 3, Bytes(3), argb,
                             palette.data(), argb, palette.data())),
              hex({5, 9, 200}));
    // An odd 4-bit row keeps its last pixel.
    EXPECT_EQ(hex(convertRow(SurfaceFormat::SURFACE_P4, SurfaceFormat::SURFACE_P4, {0x12, 0x30}, 3, Bytes{0, 0xEE})),
              hex({0x12, 0x30}));
}

// Every fast path must give exactly the bytes of the generic channel-by-channel loop.
TEST(RowConversion, FastPathsMatchTheGenericLoop)
{
    std::mt19937 random(7);
    // An odd count makes a P4 row end in the middle of a byte and leaves a remainder for code that
    // handles pixels in groups.
    int const count = 77;
    std::vector<SurfaceFormat> formats;
    // Starts at 1 to skip SURFACE_UNKNOWN. Compressed formats are left out because the row
    // conversion refuses them.
    for (int t = 1; t < SurfaceFormat::SURFACE_LAST; ++t)
    {
        SurfaceFormat const f(static_cast<SurfaceFormat::SurfaceFormatType>(t));
        if (!f.compressed())
            formats.push_back(f);
    }
    SurfaceFormat const paletteFormats[] = {SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R5G6B5,
                                            SurfaceFormat::SURFACE_A16B16G16R16F};
    std::vector<float> randomFloats(count * 4 + 256 * 4);
    // The range passes 0 and 1 on both sides, so both ends of the clamping are reached.
    for (float& f : randomFloats)
        f = std::uniform_real_distribution<float>(-0.5f, 1.5f)(random);

    for (SurfaceFormat const& src : formats)
    {
        for (SurfaceFormat const& dst : formats)
        {
            // Equal types are copied byte for byte, X byte included, so they do not follow the
            // channel rules compared here.
            if (src.type() == dst.type())
                continue;
            for (SurfaceFormat const& palfmt : paletteFormats)
            {
                // Depends on the float formats being neighbours in the enumeration, from R16F to
                // A32B32G32R32F.
                bool const floatSource = src.type() >= SurfaceFormat::SURFACE_R16F && src.type() <= SurfaceFormat::SURFACE_A32B32G32R32F;
                // The widest format takes 16 bytes per pixel, so this size is enough for every
                // source, and the same holds for the outputs below.
                Bytes in(count * 16);
                // Sources with whole 4-byte units get moderate floats, as purely random bits would
                // mostly be huge or tiny numbers. The formats made of halves read the same bytes
                // as 16-bit values. R16F, at 2 bytes per pixel, takes random bytes.
                if (floatSource && src.bitsPerPixel() / 8 % 4 == 0)
                    std::memcpy(in.data(), randomFloats.data(), in.size());
                else
                    in = grtest::randomBytes(in.size(), random);
                // Room for 256 entries of the widest palette format, A16B16G16R16F at 8 bytes
                // each.
                Bytes const palette = grtest::randomBytes(256 * 8, random);

                gr::detail::RowConverter const fast(dst, palfmt, palette.data(), src, palfmt, palette.data());
                gr::detail::RowConverter const generic(dst, palfmt, palette.data(), src, palfmt, palette.data(),
                                                       gr::detail::RowConverter::GENERIC_ONLY);
                // Both buffers start with the same fill and are compared in full, so a path that
                // writes beyond the row or into a spare nibble differs from the other.
                Bytes a(count * 16, 0x5A);
                Bytes b(count * 16, 0x5A);
                fast.convert(a.data(), in.data(), count);
                generic.convert(b.data(), in.data(), count);
                ASSERT_EQ(hex(a), hex(b)) << src.toString() << " to " << dst.toString() << " with palette "
                                          << palfmt.toString();
            }
        }
    }
}

// The patterns are regular expressions matched against the assertion output, which is why the
// parentheses are escaped. The test needs a build in which these assertions are active.
TEST(RowConversionDeathTest, RefusesFormatsItCannotConvert)
{
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    SurfaceFormat const none;
    std::uint8_t buf[64] = {};
    EXPECT_DEATH(SurfaceFormat(SurfaceFormat::SURFACE_DXT1).copyPixels(buf, none, nullptr, argb, buf, none, nullptr, 1),
                 "!compressed\\(\\)");
    EXPECT_DEATH(argb.copyPixels(buf, none, nullptr, SurfaceFormat::SURFACE_ETC1_RGB_4BPP, buf, none, nullptr, 1),
                 "!srcfmt.compressed\\(\\)");
    EXPECT_DEATH(argb.copyPixels(buf, none, nullptr, none, buf, none, nullptr, 1), "srcfmt.m_type != SURFACE_UNKNOWN");
    // A palette cannot itself hold palette indices; this is checked for the source here and for
    // the destination below.
    EXPECT_DEATH(argb.copyPixels(buf, none, nullptr, SurfaceFormat::SURFACE_P8, buf, SurfaceFormat::SURFACE_P4, buf, 1),
                 "srcpalfmt.m_type != SURFACE_P4 && srcpalfmt.m_type != SURFACE_P8");
    EXPECT_DEATH(SurfaceFormat(SurfaceFormat::SURFACE_P8).copyPixels(buf, SurfaceFormat::SURFACE_P8, buf, argb, buf, none, nullptr, 1),
                 "dstpalfmt.m_type != SURFACE_P4 && dstpalfmt.m_type != SURFACE_P8");
}
} // namespace
