/*
 * Checks how BMP files are decoded, first from fixture files and then from files assembled in
 * memory. The Bmp struct turns a set of header fields, a colour table and raw pixel bytes into a
 * file, which a test wraps in a stream and hands to an ImageReader. Reading in the reader's own
 * format exposes row order and padding, while reading in another format exercises the colour
 * conversion. Bmp does not validate its fields, and the header error cases depend on that.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <gtest/gtest.h>
#include <functional>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
TEST(BmpReader, Fixtures)
{
    struct Case
    {
        char const* file;
        SurfaceFormat::SurfaceFormatType format;
    } const cases[] = {
        {"bmp-24.bmp", SurfaceFormat::SURFACE_R8G8B8},      {"bmp-8.bmp", SurfaceFormat::SURFACE_P8},
        {"bmp-4.bmp", SurfaceFormat::SURFACE_P4},           {"bmp-core-24.bmp", SurfaceFormat::SURFACE_R8G8B8},
        {"bmp-core-8.bmp", SurfaceFormat::SURFACE_P8},      {"bmp-4-used.bmp", SurfaceFormat::SURFACE_P4},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        lang::Ptr<img::ImageReader> reader = openFixture(c.file);
        EXPECT_EQ(reader->format().type(), c.format) << reader->format().toString();
        EXPECT_EQ(reader->surfaceWidth(), 5);
        EXPECT_EQ(reader->surfaceHeight(), 3);
        // One expected array serves all the fixtures, so indexed and 24-bit files must decode to
        // the same picture.
        EXPECT_EQ(readAs(*reader, SurfaceFormat::SURFACE_A8B8G8R8), colourPattern(5, 3, false));
    }
    // A 4-bit row of odd width ends in a byte of its own, and the surface's size counts it.
    lang::Ptr<img::ImageReader> indexed = openFixture("bmp-4.bmp");
    EXPECT_EQ(readAs(*indexed, SurfaceFormat::SURFACE_P4).size(), 3u * 3u);
    // 24 bits are stored blue, green, red: the R8G8B8 bytes as they are.
    lang::Ptr<img::ImageReader> reader = openFixture("bmp-24.bmp");
    Bytes const rgba = colourPattern(5, 3, false);
    Bytes bgr;
    // Each 4-byte pixel loses its last byte and has the other three reversed.
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        bgr.insert(bgr.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
    EXPECT_EQ(readAs(*reader, SurfaceFormat::SURFACE_R8G8B8), bgr);
}

// The defaults describe an uncompressed 24-bit image of one pixel with a 40-byte info header. A
// test sets only the fields it is about, but must supply the pixels itself.
struct Bmp
{
    unsigned infoSize = 40;
    // Wide and signed, so that tests can state sizes such as -1 or 0x7FFFFFFF; bytes() narrows
    // them to the header's field width, where -1 becomes 0xFFFFFFFF.
    std::int64_t width = 1;
    std::int64_t height = 1;
    unsigned planes = 1;
    unsigned bits = 24;
    unsigned compression = 0;
    unsigned colorsUsed = 0;
    // Written as given: 4 bytes an entry for the longer headers, 3 for the 12-byte one.
    Bytes colorTable;
    // Stored rows, bottom row first, including the padding that brings each row to a multiple of 4
    // bytes.
    Bytes pixels;
    // Shifts the stated pixel offset. A positive value also inserts that many filler bytes; a
    // negative one changes the offset alone, so it then points before the pixels.
    std::int64_t extraOffset = 0;

    Bytes bytes() const
    {
        Writer w;
        // 14 bytes of file header come first, so the default image has its pixels at 14 + 40 = 54.
        std::int64_t const offset = 14 + infoSize + static_cast<std::int64_t>(colorTable.size()) + extraOffset;
        w.u8('B').u8('M').u32(static_cast<std::uint32_t>(offset + pixels.size())).u32(0);
        w.u32(static_cast<std::uint32_t>(offset)).u32(infoSize);
        // The 12-byte core header has 16-bit sizes and ends after the bit count, with no
        // compression or colour count.
        if (infoSize == 12)
            w.u16(static_cast<unsigned>(width)).u16(static_cast<unsigned>(height)).u16(planes).u16(bits);
        else
        {
            w.u32(static_cast<std::uint32_t>(width)).u32(static_cast<std::uint32_t>(height)).u16(planes).u16(bits);
            w.u32(compression).u32(0).u32(2835).u32(2835).u32(colorsUsed).u32(0);
        }
        // Zeros fill a header longer than the fields written: a size of 64 needs 24 more bytes
        // after the 54 already there. Sizes 12 and 40 need none.
        while (w.data().size() < 14 + infoSize)
            w.u8(0);
        w.bytes(colorTable);
        // The check keeps a negative offset from turning into a huge unsigned fill count.
        if (extraOffset > 0)
            w.fill(static_cast<std::size_t>(extraOffset), 0xAB);
        return w.bytes(pixels).data();
    }
};

// Asking for the reader's own format avoids a pixel conversion, so the result shows the stored
// bytes with rows reordered and padding removed.
Bytes readNative(Bytes const& file)
{
    img::ImageReader reader(streamOf(file), io::FILEFORMAT_BMP);
    return readAs(reader, reader.format());
}

TEST(BmpReader, RowPitchesOrderAndFormats)
{
    // 3 pixels of 24 bits: 9 bytes padded to 12; the first stored row is the last delivered.
    Bmp rgb;
    rgb.width = 3;
    rgb.height = 2;
    // The 0xEE bytes are padding and must not turn up in the result.
    rgb.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(readNative(rgb.bytes()), (Bytes{11, 12, 13, 14, 15, 16, 17, 18, 19, 1, 2, 3, 4, 5, 6, 7, 8, 9}));

    // 9 pixels of 4 bits: 5 bytes padded to 8.
    Bmp p4;
    p4.width = 9;
    p4.height = 2;
    p4.bits = 4;
    p4.colorTable.assign(16 * 4, 0);
    p4.pixels = {0x01, 0x23, 0x45, 0x67, 0x80, 0xEE, 0xEE, 0xEE, 0x89, 0xAB, 0xCD, 0xEF, 0x10, 0xEE, 0xEE, 0xEE};
    img::ImageReader reader4(streamOf(p4.bytes()), io::FILEFORMAT_BMP);
    Bytes indices(10);
    // The pitch of 5 is 9 pixels of 4 bits rounded up to whole bytes, leaving the low half of each
    // row's last byte unused. Indices are compared, so the all-zero colour table has no effect.
    reader4.readSurface(indices.data(), 5, 9, 2, SurfaceFormat::SURFACE_P4, nullptr, SurfaceFormat());
    EXPECT_EQ(indices, (Bytes{0x89, 0xAB, 0xCD, 0xEF, 0x10, 0x01, 0x23, 0x45, 0x67, 0x80}));

    // 16 bits are R5G5B5, 32 bits X8R8G8B8; a 64-byte header reads as a 40-byte one.
    Bmp r5;
    r5.width = 1;
    r5.height = 1;
    r5.bits = 16;
    r5.pixels = {0x1F, 0x7C, 0, 0}; // red 31, blue 31
    img::ImageReader reader16(streamOf(r5.bytes()), io::FILEFORMAT_BMP);
    EXPECT_EQ(reader16.format().type(), SurfaceFormat::SURFACE_R5G5B5);
    EXPECT_EQ(readAs(reader16, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{255, 0, 255, 255}));
    Bmp x8;
    x8.infoSize = 64;
    x8.bits = 32;
    // Stored as blue, green, red and an unused byte: the 40 is dropped and alpha reads as 255.
    x8.pixels = {10, 20, 30, 40};
    img::ImageReader reader32(streamOf(x8.bytes()), io::FILEFORMAT_BMP);
    EXPECT_EQ(reader32.format().type(), SurfaceFormat::SURFACE_X8R8G8B8);
    EXPECT_EQ(readAs(reader32, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{30, 20, 10, 255}));
}

TEST(BmpReader, ColourTables)
{
    // No colours-used count: 2^bits entries of blue, green, red, reserved.
    Bmp p8;
    p8.bits = 8;
    p8.width = 2;
    // Blue and green run in opposite directions and red is constant, so a swapped channel shows:
    // index 0 is red 7, green 255, blue 0.
    for (int i = 0; i < 256; ++i)
        p8.colorTable.insert(p8.colorTable.end(), {std::uint8_t(i), std::uint8_t(255 - i), 7, 0});
    p8.pixels = {0, 255, 0, 0};
    img::ImageReader full(streamOf(p8.bytes()), io::FILEFORMAT_BMP);
    EXPECT_EQ(readAs(full, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{7, 255, 0, 255, 7, 0, 255, 255}));

    // Two used colours; the rest of the palette is black. The core header's entries have 3 bytes.
    Bmp used;
    used.bits = 8;
    used.width = 3;
    used.colorsUsed = 2;
    used.colorTable = {1, 2, 3, 0, 4, 5, 6, 0};
    // Index 9 lies beyond the two stored colours and must give black; the last 0 is row padding.
    used.pixels = {1, 0, 9, 0};
    img::ImageReader usedReader(streamOf(used.bytes()), io::FILEFORMAT_BMP);
    EXPECT_EQ(readAs(usedReader, SurfaceFormat::SURFACE_B8G8R8), (Bytes{6, 5, 4, 3, 2, 1, 0, 0, 0}));
    Bmp core;
    core.infoSize = 12;
    core.bits = 8;
    for (int i = 0; i < 256; ++i)
        core.colorTable.insert(core.colorTable.end(), {std::uint8_t(i), 100, std::uint8_t(i / 2)});
    // Entry 200 is blue 200, green 100, red 100. Reading the table with 4-byte entries would land
    // on other colours.
    core.pixels = {200, 0, 0, 0};
    img::ImageReader reader(streamOf(core.bytes()), io::FILEFORMAT_BMP);
    EXPECT_EQ(readAs(reader, SurfaceFormat::SURFACE_B8G8R8), (Bytes{100, 100, 200}));
}

TEST(BmpReader, PixelDataOffsetIsFollowed)
{
    Bmp gap;
    // The pixels start at 54 + 37 = 91, and a reader that ignored the offset would return the 0xAB
    // filler.
    gap.extraOffset = 37;
    gap.pixels = {1, 2, 3, 0};
    EXPECT_EQ(readNative(gap.bytes()), (Bytes{1, 2, 3}));
}

TEST(BmpReader, HeaderErrors)
{
    std::string const pre = "BMP ByteArrayInputStream header corrupted, ";
    Bmp base;
    // The base file is well formed, so each message comes from the one change its case makes.
    base.pixels = {1, 2, 3, 0};
    struct Case
    {
        char const* what;
        Bytes bytes;
        std::string message;
    };
    std::vector<Case> cases;
    Bytes id = base.bytes();
    // Patched after assembly, because bytes() always writes the id BM.
    id[1] = 0x41;
    cases.push_back({"id BA", id, pre + "id invalid"});
    // Applies the change to a copy, so the cases do not affect one another.
    auto with = [&](char const* what, std::function<void(Bmp&)> change, std::string const& message) {
        Bmp b = base;
        change(b);
        cases.push_back({what, b.bytes(), pre + message});
    };
    with("v4 header", [](Bmp& b) { b.infoSize = 108; }, "header wrong size");
    with("tiny header", [](Bmp& b) { b.infoSize = 8; }, "header wrong size");
    with("52-byte header", [](Bmp& b) { b.infoSize = 52; }, "invalid compression (0)");
    with("1 bit", [](Bmp& b) { b.bits = 1; }, "invalid bits per pixel (1)");
    with("core 16 bits", [](Bmp& b) { b.infoSize = 12; b.bits = 16; }, "invalid bits per pixel (16)");
    with("two planes", [](Bmp& b) { b.planes = 2; }, "invalid planes (2)");
    with("run-length", [](Bmp& b) { b.compression = 1; }, "invalid compression (1)");
    with("bit fields", [](Bmp& b) { b.compression = 3; }, "invalid compression (3)");
    with("300 colours", [](Bmp& b) { b.bits = 8; b.colorsUsed = 300; }, "invalid no of used colors (300)");
    with("zero width", [](Bmp& b) { b.width = 0; }, "invalid size (0x1)");
    with("top-down rows", [](Bmp& b) { b.height = -1; }, "invalid size (1x-1)");
    // One above the limit: a width of 16384 still passes this check.
    with("wider than the cap", [](Bmp& b) { b.width = 16385; }, "invalid size (16385x1)");
    with("huge", [](Bmp& b) { b.width = 0x7FFFFFFF; b.height = 0x7FFFFFFF; }, "invalid size (2147483647x2147483647)");
    // The offset points into the colour table: no seeking backwards into it.
    auto const intoTable = [](Bmp& b) {
        b.bits = 8;
        b.colorsUsed = 2;
        b.colorTable.assign(8, 0);
        // 14 + 40 + 8 - 8 = 54, the first byte of the table, while the pixels really start at 62.
        b.extraOffset = -8;
    };
    with("offset inside the colour table", intoTable,
         "invalid pixel data offset (54)");
    // Constructing the reader is enough to raise these errors; no surface is read.
    for (Case const& c : cases)
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(c.bytes), io::FILEFORMAT_BMP); }), c.message)
            << c.what;
}
} // namespace
