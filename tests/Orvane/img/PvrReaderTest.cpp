/*
 * Checks PVR reading for the version 3 header and for the older one. Pvr3 and Legacy each start as
 * a 1x1 texture; a test changes fields and adds data, and bytes() turns the result into a file in
 * memory. The structs don't check that header and data agree, so a test must size the data itself
 * or leave it short to provoke an error. surfaces() steps one reader through a good file and
 * returns the raw bytes of its surfaces, while bad files are just opened, since the constructor
 * reports their faults.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <gtest/gtest.h>
#include <functional>
#include <random>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
// Packs up to four characters with the first in the lowest byte; a shorter name leaves the upper
// bytes zero, so "rgb" gives 0x00626772. The inner cast stops a negative char from spreading its
// sign into the other bytes.
std::uint32_t letters(char const* s)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && s[i]; ++i)
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[i])) << (8 * i);
    return v;
}

// One byte per channel width, first channel lowest: {5, 6, 5} gives 0x00050605. More than four
// entries would shift by 32 or more, which is undefined.
std::uint32_t widths(std::initializer_list<int> bits)
{
    std::uint32_t v = 0;
    int i = 0;
    for (int b : bits)
        v |= static_cast<std::uint32_t>(b) << (8 * i++);
    return v;
}

// A version 3 file. The defaults describe one 8-bit RGBA pixel, which needs four bytes of data.
struct Pvr3
{
    // With high at zero this is the number of a compressed format instead of channel letters.
    std::uint32_t low = letters("rgba");
    std::uint32_t high = widths({8, 8, 8, 8});
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint32_t depth = 1;
    std::uint32_t surfaces = 1;
    std::uint32_t faces = 1;
    std::uint32_t mips = 1;
    Bytes metadata;
    Bytes data;

    Bytes bytes() const
    {
        Writer w;
        // Height comes before width in the file, unlike in the struct. The thirteen numbers make a
        // 52-byte header.
        w.u32(0x03525650).u32(0).u32(low).u32(high).u32(0).u32(0).u32(height).u32(width);
        // The metadata length follows the vector, but nothing records the length of the pixel
        // data: the reader has to work it out from the format, size and counts.
        w.u32(depth).u32(surfaces).u32(faces).u32(mips).u32(static_cast<std::uint32_t>(metadata.size()));
        return w.bytes(metadata).bytes(data).data();
    }
};

// A file with the older header, whose length is itself a field. The defaults again describe one
// RGBA pixel of four bytes.
struct Legacy
{
    std::uint32_t headerSize = 52;
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    // Counts the levels below the largest, so 0 means one level, unlike Pvr3::mips.
    std::uint32_t mipCount = 0;
    // The low byte picks the pixel format; 0x1000 marks a cube map and 0x8000 picks the RGBA form
    // of a PVRTC format.
    std::uint32_t flags = 0x12;
    // Stays 32, with the same masks, whatever format a test asks for, so the expected formats have
    // to come from flags.
    std::uint32_t bits = 32;
    std::uint32_t surfaces = 1;
    Bytes data;

    Bytes bytes() const
    {
        Writer w;
        w.u32(headerSize).u32(height).u32(width).u32(mipCount).u32(flags).u32(static_cast<std::uint32_t>(data.size()));
        w.u32(bits).u32(0xFF).u32(0xFF00).u32(0xFF0000).u32(0xFF000000u);
        // The eleven numbers so far take 44 bytes. From 52 up the tag and surface count follow,
        // then filler; at 48 there is just filler. Below 44 the same numbers are still written and
        // only the stated size is smaller.
        if (headerSize >= 52)
            w.u32(letters("PVR!")).u32(surfaces).fill(headerSize - 52, 0xCC);
        else if (headerSize > 44)
            w.fill(headerSize - 44, 0xCC);
        return w.bytes(data).data();
    }
};

// Every surface of the file in the reader's order, as the file's own bytes.
std::vector<Bytes> surfaces(Bytes const& file, int count, std::vector<std::pair<int, int>>* sizes = nullptr)
{
    img::ImageReader reader(streamOf(file), io::FILEFORMAT_PVR);
    std::vector<Bytes> out;
    for (int i = 0; i < count; ++i)
    {
        // Taken before the read, which moves the reader to the next surface.
        if (sizes)
            sizes->push_back({reader.surfaceWidth(), reader.surfaceHeight()});
        int const w = reader.surfaceWidth();
        int const h = reader.surfaceHeight();
        Bytes bytes(static_cast<std::size_t>(reader.format().getMemoryUsage(w, h)));
        // The target format is the reader's own, so the bytes come out unconverted. The row length
        // is the memory of a strip one pixel high, which for block formats is a whole row of
        // blocks.
        reader.readSurface(bytes.data(), reader.format().getMemoryUsage(w, 1), w, h, reader.format(), nullptr,
                           SurfaceFormat());
        out.push_back(bytes);
    }
    return out;
}

// Bytes counting up from start and wrapping from 255 to 0, so buffers with different starts differ
// from the first byte on.
Bytes counting(std::size_t n, int start)
{
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(start + i);
    return b;
}

TEST(PvrReader, Version3MipLevels)
{
    Pvr3 p;
    p.width = 64;
    p.height = 32;
    p.mips = 3;
    // Halving both sides gives 8192, 2048 and 512 bytes. The levels lie in the file largest first,
    // with nothing between them.
    Bytes const l0 = counting(64 * 32 * 4, 0), l1 = counting(32 * 16 * 4, 1), l2 = counting(16 * 8 * 4, 2);
    p.data = l0;
    p.data.insert(p.data.end(), l1.begin(), l1.end());
    p.data.insert(p.data.end(), l2.begin(), l2.end());
    img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR);
    EXPECT_EQ(reader.format().type(), SurfaceFormat::SURFACE_A8B8G8R8);
    EXPECT_EQ(reader.mipLevels(), 3);
    std::vector<std::pair<int, int>> sizes;
    EXPECT_EQ(surfaces(p.bytes(), 3, &sizes), (std::vector<Bytes>{l0, l1, l2}));
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{64, 32}, {32, 16}, {16, 8}}));
}

TEST(PvrReader, Version3Formats)
{
    struct Case
    {
        char const* channels;
        std::initializer_list<int> bits;
        SurfaceFormat::SurfaceFormatType format;
    } const cases[] = {
        {"a", {8}, SurfaceFormat::SURFACE_A8},
        {"l", {8}, SurfaceFormat::SURFACE_L8},
        {"la", {8, 8}, SurfaceFormat::SURFACE_A8L8},
        {"rgb", {5, 6, 5}, SurfaceFormat::SURFACE_R5G6B5},
        {"rgb", {8, 8, 8}, SurfaceFormat::SURFACE_B8G8R8},
        {"rgba", {5, 5, 5, 1}, SurfaceFormat::SURFACE_R5G5B5A1},
        {"rgba", {4, 4, 4, 4}, SurfaceFormat::SURFACE_R4G4B4A4},
        {"bgra", {8, 8, 8, 8}, SurfaceFormat::SURFACE_A8R8G8B8},
        {"rgba", {8, 8, 8, 8}, SurfaceFormat::SURFACE_A8B8G8R8},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(SurfaceFormat(c.format).toString());
        Pvr3 p;
        p.low = letters(c.channels);
        p.high = widths(c.bits);
        p.width = 3;
        p.height = 2;
        // The content doesn't matter, since it is copied and not decoded; the length has to suit
        // 3x2 pixels.
        p.data = counting(static_cast<std::size_t>(SurfaceFormat(c.format).getMemoryUsage(3, 2)), 9);
        img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR);
        EXPECT_EQ(reader.format().type(), c.format);
        EXPECT_EQ(surfaces(p.bytes(), 1), std::vector<Bytes>{p.data});
    }
    // rgb 8, 8, 8 holds red first: the bytes of B8G8R8.
    Pvr3 rgb;
    rgb.low = letters("rgb");
    rgb.high = widths({8, 8, 8});
    // A copy can't show the channel order, so one known colour is decoded; the missing alpha comes
    // out as 255.
    rgb.data = {10, 20, 30};
    img::ImageReader reader(streamOf(rgb.bytes()), io::FILEFORMAT_PVR);
    EXPECT_EQ(readAs(reader, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{10, 20, 30, 255}));
}

TEST(PvrReader, CompressedSurfacesCopyUnchangedOrDecode)
{
    struct Case
    {
        std::uint32_t code;
        SurfaceFormat::SurfaceFormatType format;
    } const cases[] = {
        {0, SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP}, {1, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP},
        {2, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP}, {3, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP},
        {6, SurfaceFormat::SURFACE_ETC1_RGB_4BPP},     {7, SurfaceFormat::SURFACE_DXT1},
        {9, SurfaceFormat::SURFACE_DXT3},              {11, SurfaceFormat::SURFACE_DXT5},
    };
    std::mt19937 random(5);
    for (Case const& c : cases)
    {
        SurfaceFormat const fmt(c.format);
        SCOPED_TRACE(fmt.toString());
        // PVRTC needs a power-of-two grid of words; the block formats take any size.
        bool const pvrtc = c.code <= 3;
        // 8x16 is a valid PVRTC size at both densities; 6x10 leaves partly used blocks at the
        // right and bottom edges of the 4x4 block formats.
        int const w = pvrtc ? 8 : 6, h = pvrtc ? 16 : 10;
        Pvr3 p;
        p.low = c.code;
        p.high = 0;
        p.width = static_cast<std::uint32_t>(w);
        p.height = static_cast<std::uint32_t>(h);
        p.data.resize(static_cast<std::size_t>(fmt.getMemoryUsage(w, h)));
        for (std::uint8_t& b : p.data)
            b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(surfaces(p.bytes(), 1), std::vector<Bytes>{p.data});

        // Decoding goes through the pixel formats with rows of whole blocks.
        img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR);
        SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
        // Six pixels need (6 + 3) / 4 = 2 blocks, so a DXT1 row takes 16 bytes and a DXT3 or DXT5
        // row 32.
        int const blockRow = (w + 3) / 4 * (c.format == SurfaceFormat::SURFACE_DXT1 ? 8 : 16);
        Bytes want(static_cast<std::size_t>(w) * h * 4);
        // The expected pixels come from copyPixels on the same data, so this checks that the
        // reader decodes as a direct call does, not that the decoded colours are right.
        argb.copyPixels(want.data(), w * 4, SurfaceFormat(), nullptr, fmt, p.data.data(), blockRow, SurfaceFormat(),
                        nullptr, w, h);
        EXPECT_EQ(readAs(reader, argb), want);
    }
}

TEST(PvrReader, Version3FacesSurfacesAndSlices)
{
    // Level-major in the file; faces of a level in order; the reader gives face 0's levels first.
    Pvr3 cube;
    cube.low = letters("l");
    cube.high = widths({8});
    cube.width = 2;
    cube.height = 2;
    cube.faces = 6;
    cube.mips = 2;
    // The 2x2 level has four bytes and the 1x1 level one. The value names its place: face 3 of
    // level 1 is filled with 31.
    for (int level = 0; level < 2; ++level)
        for (int face = 0; face < 6; ++face)
            cube.data.insert(cube.data.end(), level == 0 ? 4 : 1, static_cast<std::uint8_t>(10 * face + level));
    std::vector<Bytes> want;
    // The file holds the values 0, 10, 20 up to 50 and then 1, 11, 21; the reader has to return 0,
    // 1, 10, 11 and so on.
    for (int face = 0; face < 6; ++face)
    {
        want.push_back(Bytes(4, static_cast<std::uint8_t>(10 * face)));
        want.push_back(Bytes(1, static_cast<std::uint8_t>(10 * face + 1)));
    }
    EXPECT_EQ(surfaces(cube.bytes(), 12), want);

    // Later surfaces and slices of a level overwrite the earlier ones; metadata is skipped.
    Pvr3 layered;
    layered.low = letters("l");
    layered.high = widths({8});
    layered.surfaces = 2;
    layered.depth = 3;
    layered.metadata = Bytes(13, 0xAA);
    // Two surfaces of three one-byte slices make six bytes, and the last one wins. Metadata taken
    // for pixels would show up as 0xAA.
    layered.data = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(surfaces(layered.bytes(), 1), std::vector<Bytes>{Bytes{6}});
}

TEST(PvrReader, PvrtcSizes)
{
    // The decoder pads to 16 (2 bpp) or 8 (4 bpp) by 8 and needs a power-of-two grid of words from there.
    struct Case
    {
        std::uint32_t code;
        std::uint32_t w, h, mips;
        // A word covers 8x4 pixels at 2 bpp and 4x4 at 4 bpp. A 48-pixel row at 2 bpp has 6 words
        // and is refused. So is a 12-pixel row at 4 bpp, with 3 words: padding raises small sizes
        // to the minimum but doesn't round larger ones up to 16.
        bool accepted;
    } const cases[] = {
        {2, 8, 8, 1, true},    {2, 4, 4, 1, true},    {2, 1, 1, 1, true},    {0, 16, 8, 1, true},
        {0, 8, 8, 1, true},    {2, 32, 8, 6, true},   {2, 64, 16, 7, true},  {2, 24, 8, 1, false},
        {2, 12, 8, 1, false},  {0, 48, 16, 1, false}, {0, 16, 24, 1, false}, {3, 8, 12, 1, false},
        {1, 40, 8, 1, false},  {2, 96, 32, 3, false},
    };
    for (Case const& c : cases)
    {
        Pvr3 p;
        p.low = c.code;
        p.high = 0;
        p.width = c.w;
        p.height = c.h;
        p.mips = c.mips;
        SurfaceFormat const fmt(c.code == 0 ? SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP
                                : c.code == 1 ? SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP
                                : c.code == 2 ? SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP
                                              : SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP);
        // Each level is sized by itself, and max keeps a side from reaching 0: 32x8 ends at level
        // 5 with 1x1, although 8 >> 5 is 0.
        for (std::uint32_t level = 0; level < c.mips; ++level)
            p.data.resize(p.data.size() + static_cast<std::size_t>(fmt.getMemoryUsage(
                                              std::max(1, int(c.w) >> level), std::max(1, int(c.h) >> level))),
                          0x5A);
        std::string const what = std::to_string(c.w) + "x" + std::to_string(c.h) + " " + fmt.toString();
        if (c.accepted)
        {
            img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR);
            for (std::uint32_t level = 0; level < c.mips; ++level)
                readAs(reader, SurfaceFormat::SURFACE_A8B8G8R8);
        }
        else
        {
            // The refusal must come from the constructor, before pixels are asked for. The search
            // text leaves out the size at the front of the message, which differs from case to
            // case.
            EXPECT_NE(failure([&] { img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR); })
                          .find("is not a power-of-two grid of words while reading PVR texture: ByteArrayInputStream"),
                      std::string::npos)
                << what;
        }
    }
    // Has no pixel data at all, so the size must be checked before the data is read.
    Pvr3 odd;
    odd.low = 2;
    odd.high = 0;
    odd.width = 24;
    odd.height = 8;
    EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(odd.bytes()), io::FILEFORMAT_PVR); }),
              "PVRTC surface of 24x8 pixels is not a power-of-two grid of words while reading PVR texture: "
              "ByteArrayInputStream");
}

TEST(PvrReader, Version3Errors)
{
    std::string const name = "ByteArrayInputStream";
    struct Case
    {
        char const* what;
        std::function<void(Pvr3&)> change;
        // Header numbers are reported unsigned, as in 4294967295 faces. With huge slice and
        // surface counts the message still speaks of 4 bytes: the data is read one surface at a
        // time, and the second read fails.
        std::string message;
    } const cases[] = {
        {"compressed 4", [](Pvr3& p) { p.low = 4; p.high = 0; },
         "Unsupported surface format 0 while reading PVR texture: " + name},
        {"r8g8b8 x8", [](Pvr3& p) { p.low = letters("rgbx"); },
         "Unsupported pixel format 0x8080808 0x78626772 while reading PVR texture: " + name},
        {"no mip levels", [](Pvr3& p) { p.mips = 0; }, "Invalid mip level count 0 while reading PVR texture: " + name},
        {"33 mip levels", [](Pvr3& p) { p.mips = 33; },
         "Invalid mip level count 33 while reading PVR texture: " + name},
        {"no faces", [](Pvr3& p) { p.faces = 0; }, "Invalid face count 0 while reading PVR texture: " + name},
        {"7 faces", [](Pvr3& p) { p.faces = 7; }, "Invalid face count 7 while reading PVR texture: " + name},
        {"huge face count", [](Pvr3& p) { p.faces = 0xFFFFFFFF; },
         "Invalid face count 4294967295 while reading PVR texture: " + name},
        {"no surfaces", [](Pvr3& p) { p.surfaces = 0; },
         "Invalid surface count 0 while reading PVR texture: " + name},
        {"no depth", [](Pvr3& p) { p.depth = 0; }, "Invalid depth 0 while reading PVR texture: " + name},
        {"zero width", [](Pvr3& p) { p.width = 0; }, "Invalid image size (0x1) in " + name},
        {"huge", [](Pvr3& p) { p.width = 0xFFFFFFFF; p.height = 0x80000000; },
         "Invalid image size (4294967295x2147483648) in " + name},
        {"taller than the cap", [](Pvr3& p) { p.height = 16385; }, "Invalid image size (1x16385) in " + name},
        {"data cut short", [](Pvr3& p) { p.data.pop_back(); }, "Failed to read 4 bytes from " + name},
        {"metadata cut short", [](Pvr3& p) { p.metadata.resize(5); p.data.clear(); p.metadata.resize(5); },
         "Failed to read 4 bytes from " + name},
        {"more slices than data", [](Pvr3& p) { p.depth = 0xFFFFFFFF; p.surfaces = 0xFFFFFFFF; },
         "Failed to read 4 bytes from " + name},
    };
    for (Case const& c : cases)
    {
        Pvr3 p;
        p.data = {1, 2, 3, 4};
        c.change(p);
        Bytes bytes = p.bytes();
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(bytes), io::FILEFORMAT_PVR); }), c.message)
            << c.what;
    }
}

TEST(PvrReader, LegacyFormats)
{
    struct Case
    {
        std::uint32_t flags;
        SurfaceFormat::SurfaceFormatType format;
    } const cases[] = {
        {0x10, SurfaceFormat::SURFACE_R4G4B4A4},
        {0x11, SurfaceFormat::SURFACE_R5G5B5A1},
        {0x12, SurfaceFormat::SURFACE_A8B8G8R8},
        {0x13, SurfaceFormat::SURFACE_R5G6B5},
        {0x15, SurfaceFormat::SURFACE_B8G8R8},
        {0x16, SurfaceFormat::SURFACE_L8},
        {0x17, SurfaceFormat::SURFACE_A8L8},
        {0x18, SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP},
        {0x8018, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP},
        {0x19, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP},
        {0x8019, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP},
        {0x1A, SurfaceFormat::SURFACE_A8R8G8B8},
        {0x20, SurfaceFormat::SURFACE_DXT1},
        {0x22, SurfaceFormat::SURFACE_DXT3},
        {0x24, SurfaceFormat::SURFACE_DXT5},
        {0x8036, SurfaceFormat::SURFACE_ETC1_RGB_4BPP},
    };
    for (Case const& c : cases)
    {
        SurfaceFormat const fmt(c.format);
        SCOPED_TRACE(fmt.toString());
        Legacy p;
        p.flags = c.flags;
        p.width = 8;
        p.height = 8;
        p.data = counting(static_cast<std::size_t>(fmt.getMemoryUsage(8, 8)), 3);
        img::ImageReader reader(streamOf(p.bytes()), io::FILEFORMAT_PVR);
        EXPECT_EQ(reader.format().type(), c.format);
        EXPECT_EQ(surfaces(p.bytes(), 1), std::vector<Bytes>{p.data});
    }
}

TEST(PvrReader, LegacyLayouts)
{
    // Face-major: all levels of a face, then the next face.
    Legacy cube;
    cube.flags = 0x1016;
    cube.width = 2;
    cube.height = 2;
    cube.mipCount = 1;
    cube.surfaces = 6;
    std::vector<Bytes> want;
    // Here the file's order is also the reader's order, so one loop fills both lists.
    for (int face = 0; face < 6; ++face)
        for (int level = 0; level < 2; ++level)
        {
            want.push_back(Bytes(level == 0 ? 4 : 1, static_cast<std::uint8_t>(10 * face + level)));
            cube.data.insert(cube.data.end(), want.back().begin(), want.back().end());
        }
    img::ImageReader reader(streamOf(cube.bytes()), io::FILEFORMAT_PVR);
    EXPECT_EQ(reader.mipLevels(), 2);
    EXPECT_EQ(surfaces(cube.bytes(), 12), want);

    // A 44-byte header has one surface; a longer one is skipped up to the pixels.
    for (std::uint32_t size : {44u, 48u, 60u, 300u})
    {
        // The pixel value 77 differs from the 0xCC filler, so starting at a wrong offset gives a
        // wrong result. At 48 bytes the header is too short for a surface count, and one surface
        // is assumed.
        Legacy p;
        p.headerSize = size;
        p.flags = 0x16;
        p.data = {77};
        EXPECT_EQ(surfaces(p.bytes(), 1), std::vector<Bytes>{Bytes{77}}) << size;
    }
}

TEST(PvrReader, LegacyErrors)
{
    std::string const name = "ByteArrayInputStream";
    struct Case
    {
        char const* what;
        std::function<void(Legacy&)> change;
        // The level count is mipCount + 1 without wrapping at 32 bits: 0xFFFFFFFF is reported as
        // 4294967296, not 0. In the eighth-face case six faces take 24 of the 28 bytes, and the 8
        // bytes then wanted for the last two meet only 4.
        std::string message;
    } const cases[] = {
        {"type 0x14", [](Legacy& p) { p.flags = 0x14; },
         "Unsupported surface format 20 while reading PVR texture: " + name},
        {"header of 40", [](Legacy& p) { p.headerSize = 40; },
         "Invalid header size 40 while reading PVR texture: " + name},
        {"header of 0", [](Legacy& p) { p.headerSize = 0; },
         "Invalid header size 0 while reading PVR texture: " + name},
        {"no surfaces", [](Legacy& p) { p.surfaces = 0; },
         "Invalid surface count 0 while reading PVR texture: " + name},
        {"32 extra levels", [](Legacy& p) { p.mipCount = 32; },
         "Invalid mip level count 33 while reading PVR texture: " + name},
        {"all the extra levels", [](Legacy& p) { p.mipCount = 0xFFFFFFFF; },
         "Invalid mip level count 4294967296 while reading PVR texture: " + name},
        {"cube of 5", [](Legacy& p) { p.flags |= 0x1000; p.surfaces = 5; },
         "PVR cube map has 5 faces instead of 6: " + name},
        {"zero height", [](Legacy& p) { p.height = 0; }, "Invalid image size (1x0) in " + name},
        {"PVRTC 24 wide", [](Legacy& p) { p.flags = 0x19; p.width = 24; p.height = 8; },
         "PVRTC surface of 24x8 pixels is not a power-of-two grid of words while reading PVR texture: " + name},
        {"more surfaces than data", [](Legacy& p) { p.surfaces = 1000000000; },
         "Failed to read 4 bytes from " + name},
        // Faces past the sixth are read past in one piece, and must be there too.
        {"eighth face missing", [](Legacy& p) { p.surfaces = 8; p.data = Bytes(7 * 4, 9); },
         "Failed to read 8 bytes from " + name},
        {"header cut short", [](Legacy& p) { p.headerSize = 0x7FFFFFFF; },
         "Failed to read 2.14748e+09 bytes from " + name},
    };
    for (Case const& c : cases)
    {
        Legacy p;
        p.data = {1, 2, 3, 4};
        Bytes bytes;
        c.change(p);
        // bytes() would write filler for the whole stated header, here about 2 GB. The file is
        // built with a 52-byte header instead, and the stated size is patched in afterwards.
        if (p.headerSize > 300)
        {
            Legacy shortHeader = p;
            shortHeader.headerSize = 52;
            bytes = shortHeader.bytes();
            // 0x7FFFFFFF, lowest byte first.
            bytes[0] = 0xFF, bytes[1] = 0xFF, bytes[2] = 0xFF, bytes[3] = 0x7F;
        }
        else
            bytes = p.bytes();
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(bytes), io::FILEFORMAT_PVR); }), c.message)
            << c.what;
    }
}
} // namespace
