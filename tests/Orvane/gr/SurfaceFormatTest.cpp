/*
 * Pins the properties of each surface format and the arithmetic behind getMemoryUsage. The first
 * test walks through all type values and compares them with tables in enumeration order. The
 * others check sizes for plain, block-compressed and PVRTC formats, then the errors. A type
 * outside the table aborts, whereas a size that is negative or too large throws a
 * GraphicsException with an exact message.
 */
#include <gr/GraphicsException.h>
#include <gr/SurfaceFormat.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <climits>
#include <string>

using gr::SurfaceFormat;
using testsupport::thrownMessage;

namespace
{
// Casts without a check, so that loops can use plain integers and the death test can hand over
// values outside the enumeration.
SurfaceFormat fmt(int type)
{
    return SurfaceFormat(static_cast<SurfaceFormat::SurfaceFormatType>(type));
}

TEST(SurfaceFormat, DescribesEveryType)
{
    // The position in the table is the numeric type, so reordering the enumeration breaks this
    // test.
    char const* const names[SurfaceFormat::SURFACE_LAST] = {
        "UNKNOWN", "R8G8B8", "B8G8R8", "A8R8G8B8", "X8R8G8B8", "X8B8G8R8", "A8B8G8R8", "R5G6B5", "R5G5B5",
        "R6G6B6", "P4", "P8", "L8", "A8L8", "A1R5G5B5", "X4R4G4B4", "A4R4G4B4", "A4B4G4R4", "R4G4B4A4",
        "A1B5G5R5", "R5G5B5A1", "R3G3B2", "R3G2B3", "A8", "A8R3G3B2", "A8R3G2B3", "DXT1", "DXT3", "DXT5",
        "RGB_PVRTC_GL_2BPP", "RGBA_PVRTC_GL_2BPP", "RGB_PVRTC_GL_4BPP", "RGBA_PVRTC_GL_4BPP", "ETC1_RGB_4BPP",
        "R16F", "G16R16F", "A16B16G16R16F", "R32F", "G32R32F", "A32B32G32R32F", "D32", "D24", "D16", "D24S8",
    };
    // The DXT types report 0 bits per pixel, although their memory usage is not zero. R6G6B6 has
    // 18 colour bits but occupies 32.
    int const bits[SurfaceFormat::SURFACE_LAST] = {
        0, 24, 24, 32, 32, 32, 32, 16, 16, 32, 4, 8, 8, 16, 16, 16, 16, 16, 16, 16, 16, 8,
        8, 8,  16, 16, 0,  0,  0,  2,  2,  4, 4, 4, 16, 32, 64, 32, 64, 128, 32, 24, 16, 32,
    };
    for (int t = 0; t < SurfaceFormat::SURFACE_LAST; ++t)
    {
        SCOPED_TRACE(names[t]);
        SurfaceFormat const f = fmt(t);
        EXPECT_EQ(f.type(), t);
        EXPECT_STREQ(f.toString(), names[t]);
        EXPECT_EQ(f.bitsPerPixel(), bits[t]);
        EXPECT_EQ(f.compressed(), t >= SurfaceFormat::SURFACE_DXT1 && t <= SurfaceFormat::SURFACE_ETC1_RGB_4BPP);
        // The spaces around each name force a whole-word match; without them A8 would be found
        // inside A8L8, and R8G8B8 inside A8R8G8B8. The float formats are absent, so hasAlpha is
        // expected to be false even for A16B16G16R16F.
        bool const expectAlpha = std::string(" A8R8G8B8 A8B8G8R8 A8L8 A1R5G5B5 A4R4G4B4 A4B4G4R4 R4G4B4A4 A1B5G5R5 "
                                             "R5G5B5A1 A8 A8R3G3B2 A8R3G2B3 DXT1 DXT3 DXT5 RGBA_PVRTC_GL_2BPP "
                                             "RGBA_PVRTC_GL_4BPP ")
                                     .find(" " + std::string(names[t]) + " ") != std::string::npos;
        EXPECT_EQ(f.hasAlpha(), expectAlpha);
    }
    EXPECT_EQ(SurfaceFormat().type(), SurfaceFormat::SURFACE_UNKNOWN);
}

TEST(SurfaceFormatDeathTest, TypeOutsideTheTableAborts)
{
    EXPECT_DEATH(fmt(SurfaceFormat::SURFACE_LAST), "type >= 0 && type < SURFACE_LAST");
    EXPECT_DEATH(fmt(-1), "type >= 0 && type < SURFACE_LAST");
}

// DXT sizes round up to blocks of 4 by 4: DXT3 at 1 by 9 is 1 * 3 blocks of 16 bytes, 48. PVRTC
// has a minimum extent instead, 16 by 8 at 2 bits and 8 by 8 at 4 bits. So 64 by 2 at 2 bits
// counts as 64 * 8 * 2 / 8 = 128 bytes.
TEST(SurfaceFormat, MemoryUsageOfEveryFamily)
{
    struct Case
    {
        SurfaceFormat::SurfaceFormatType type;
        int width;
        int height;
        // The A8 case, 46340 squared, is the largest square that still fits an int.
        // SURFACE_UNKNOWN has 0 bits per pixel, so even the largest size needs no memory.
        int bytes;
    } const cases[] = {
        {SurfaceFormat::SURFACE_DXT1, 1, 1, 8},
        {SurfaceFormat::SURFACE_DXT1, 5, 5, 32},
        {SurfaceFormat::SURFACE_DXT1, 8, 4, 16},
        {SurfaceFormat::SURFACE_DXT1, 0, 0, 0},
        {SurfaceFormat::SURFACE_DXT3, 4, 4, 16},
        {SurfaceFormat::SURFACE_DXT3, 1, 9, 48},
        {SurfaceFormat::SURFACE_DXT5, 5, 5, 64},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 4, 4, 32},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 32, 16, 128},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 64, 2, 128},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 4, 4, 32},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 16, 8, 64},
        {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 1, 32, 128},
        // ETC1 is whole 4 by 4 blocks of 8 bytes at any size.
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 2, 2, 8},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 4, 4, 8},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 6, 6, 32},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 9, 4, 24},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 0, 5, 0},
        {SurfaceFormat::SURFACE_A8R8G8B8, 3, 3, 36},
        {SurfaceFormat::SURFACE_R8G8B8, 3, 1, 9},
        {SurfaceFormat::SURFACE_R5G6B5, 7, 3, 42},
        {SurfaceFormat::SURFACE_P4, 4, 1, 2},
        // Each row of an odd width ends in a byte of its own.
        {SurfaceFormat::SURFACE_P4, 5, 1, 3},
        {SurfaceFormat::SURFACE_P4, 5, 3, 9},
        {SurfaceFormat::SURFACE_A32B32G32R32F, 2, 2, 64},
        {SurfaceFormat::SURFACE_A8, 46340, 46340, 2147395600},
        {SurfaceFormat::SURFACE_UNKNOWN, INT_MAX, INT_MAX, 0},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(fmt(c.type).getMemoryUsage(c.width, c.height), c.bytes)
            << fmt(c.type).toString() << " " << c.width << "x" << c.height;
    }
}

// 46341 squared is 2147488281, just above the limit. DXT5 at 65536 by 65536 needs 2^28 blocks of
// 16 bytes, exactly 2^32, which would wrap to 0 in 32-bit arithmetic. Negative sizes are reported
// with a message of their own.
TEST(SurfaceFormat, MemoryUsageRefusesSizesThatDoNotFit)
{
    struct Case
    {
        SurfaceFormat::SurfaceFormatType type;
        int width;
        int height;
        char const* message;
    } const cases[] = {
        {SurfaceFormat::SURFACE_A8, 46341, 46341, "Surface of 46341 by 46341 pixels in A8 needs more than 2147483647 bytes"},
        {SurfaceFormat::SURFACE_A32B32G32R32F, INT_MAX, INT_MAX,
         "Surface of 2147483647 by 2147483647 pixels in A32B32G32R32F needs more than 2147483647 bytes"},
        {SurfaceFormat::SURFACE_DXT5, 65536, 65536, "Surface of 65536 by 65536 pixels in DXT5 needs more than 2147483647 bytes"},
        {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, INT_MAX, 4, "Surface of 2147483647 by 4 pixels in ETC1_RGB_4BPP needs more than 2147483647 bytes"},
        {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 8, INT_MAX,
         "Surface of 8 by 2147483647 pixels in RGB_PVRTC_GL_2BPP needs more than 2147483647 bytes"},
        {SurfaceFormat::SURFACE_R8G8B8, -1, 4, "Invalid surface size -1 by 4 in R8G8B8"},
        {SurfaceFormat::SURFACE_DXT1, 4, INT_MIN, "Invalid surface size 4 by -2147483648 in DXT1"},
    };
    for (Case const& c : cases)
    {
        // The whole text is compared, so the message must give the size as it was passed, not
        // rounded up to blocks.
        EXPECT_EQ(thrownMessage<gr::GraphicsException>([&] { fmt(c.type).getMemoryUsage(c.width, c.height); }), c.message);
    }
}
} // namespace
