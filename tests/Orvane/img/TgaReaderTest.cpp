/*
 * Checks Targa reading, first with fixture files against computed patterns and then with files
 * built in memory. A test fills in a Tga, bytes() lays out header, colour map and pixels, and
 * read() opens the result and returns one surface in the format asked for. Faults in the header or
 * colour map are expected from the constructor, so those cases never read pixels. The struct
 * doesn't check its fields: lengths and counts may claim more than the data holds.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <gtest/gtest.h>
#include <functional>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
// netpbm's 5-bit colour-map channels, rounded, widened back by repeating the top bits.
std::uint8_t fiveBits(std::uint8_t c)
{
    // Rounds c * 31 / 255 to the nearest step in whole numbers: 100 gives 6455 / 510 = 12, which
    // widens to 99. With the top bits repeated, 31 comes back as 255 and not 248.
    int const q = (c * 31 * 2 + 255) / 510;
    return static_cast<std::uint8_t>(q << 3 | q >> 2);
}

// Works on its own copy. Every fourth byte is alpha, which isn't reduced to five bits and stays as
// it is.
Bytes quantised(Bytes rgba)
{
    for (std::size_t i = 0; i < rgba.size(); ++i)
        if (i % 4 != 3)
            rgba[i] = fiveBits(rgba[i]);
    return rgba;
}

Bytes greyPattern()
{
    Bytes out;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            out.insert(out.end(), {greyAt(x, y), greyAt(x, y), greyAt(x, y), 255});
    return out;
}

TEST(TgaReader, Fixtures)
{
    struct Case
    {
        char const* file;
        SurfaceFormat::SurfaceFormatType format;
        // Files that hold the same picture have the same expected bytes: run-length packing, row
        // order and palettes must not show in the RGBA result.
        Bytes pixels;
    } const cases[] = {
        {"tga-24.tga", SurfaceFormat::SURFACE_R8G8B8, colourPattern(5, 3, false)},
        {"tga-24-rle.tga", SurfaceFormat::SURFACE_R8G8B8, colourPattern(5, 3, false)},
        {"tga-24-top.tga", SurfaceFormat::SURFACE_R8G8B8, colourPattern(5, 3, false)},
        {"tga-32.tga", SurfaceFormat::SURFACE_A8R8G8B8, colourPattern(5, 3, true)},
        {"tga-32-rle.tga", SurfaceFormat::SURFACE_A8R8G8B8, colourPattern(5, 3, true)},
        {"tga-cmap.tga", SurfaceFormat::SURFACE_P8, colourPattern(5, 3, false)},
        {"tga-cmap-rle.tga", SurfaceFormat::SURFACE_P8, colourPattern(5, 3, false)},
        {"tga-cmap15.tga", SurfaceFormat::SURFACE_P8, quantised(colourPattern(5, 3, false))},
        {"tga-grey.tga", SurfaceFormat::SURFACE_L8, greyPattern()},
        {"tga-grey-rle.tga", SurfaceFormat::SURFACE_L8, greyPattern()},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        lang::Ptr<img::ImageReader> reader = openFixture(c.file);
        EXPECT_EQ(reader->format().type(), c.format) << reader->format().toString();
        EXPECT_EQ(reader->surfaceWidth(), 5);
        EXPECT_EQ(reader->surfaceHeight(), 3);
        EXPECT_EQ(readAs(*reader, SurfaceFormat::SURFACE_A8B8G8R8), c.pixels);
    }
}

// A Targa file in parts, by default one uncompressed 24-bit pixel, which needs three bytes in
// pixels.
struct Tga
{
    unsigned idLength = 0;
    unsigned mapType = 0;
    // 1 is colour-mapped, 2 true colour and 3 greyscale; 8 more, as in 10 and 11, means run-length
    // packed.
    unsigned imageType = 2;
    unsigned firstIndex = 0;
    unsigned mapLength = 0;
    unsigned entryBits = 0;
    unsigned width = 1;
    unsigned height = 1;
    unsigned depth = 24;
    // 0x20 says that the first stored row is the top one; at 0 the rows run from the bottom up.
    unsigned descriptor = 0;
    Bytes map;
    Bytes pixels;

    Bytes bytes() const
    {
        Writer w;
        // The header comes to 18 bytes, and the two zeros on the next line are the picture's
        // origin.
        w.u8(idLength).u8(mapType).u8(imageType).u16(firstIndex).u16(mapLength).u8(entryBits);
        w.u16(0).u16(0).u16(width).u16(height).u8(depth).u8(descriptor);
        // The id field, when it has a length, lies between the header and the colour map.
        w.fill(idLength, 'i').bytes(map);
        return w.bytes(pixels).data();
    }
};

// The optional format receives the reader's own format, not the one asked for in dst.
Bytes read(Tga const& tga, SurfaceFormat const& dst, SurfaceFormat::SurfaceFormatType* format = nullptr)
{
    img::ImageReader reader(streamOf(tga.bytes()), io::FILEFORMAT_TGA);
    if (format)
        *format = reader.format().type();
    return readAs(reader, dst);
}

TEST(TgaReader, DepthsOrientationAndGreyscale)
{
    SurfaceFormat::SurfaceFormatType format;
    Tga r5;
    r5.depth = 16;
    r5.width = 2;
    r5.height = 2;
    r5.pixels = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F}; // red, green (bottom row), blue, white
    // The bottom row is stored first, so blue and white come out on top. Full 5-bit channels widen
    // to 255.
    EXPECT_EQ(read(r5, SurfaceFormat::SURFACE_A8B8G8R8, &format),
              (Bytes{0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(format, SurfaceFormat::SURFACE_R5G5B5);
    // The same bytes with the top-down flag give the rows in their stored order.
    r5.descriptor = 0x20;
    EXPECT_EQ(read(r5, SurfaceFormat::SURFACE_A8B8G8R8),
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}));

    // Greyscale (types 3 and 11) is luminance, with alpha at 16 bits; it has no palette.
    Tga grey;
    grey.imageType = 3;
    grey.depth = 8;
    grey.width = 2;
    grey.descriptor = 0x20;
    grey.pixels = {40, 200};
    EXPECT_EQ(read(grey, SurfaceFormat::SURFACE_A8B8G8R8, &format), (Bytes{40, 40, 40, 255, 200, 200, 200, 255}));
    EXPECT_EQ(format, SurfaceFormat::SURFACE_L8);
    grey.depth = 16;
    // Luminance and alpha alternate; the second pixel keeps its 200 although its alpha is 0.
    grey.pixels = {40, 128, 200, 0};
    EXPECT_EQ(read(grey, SurfaceFormat::SURFACE_A8B8G8R8, &format), (Bytes{40, 40, 40, 128, 200, 200, 200, 0}));
    EXPECT_EQ(format, SurfaceFormat::SURFACE_A8L8);
    grey.imageType = 11;
    grey.depth = 8;
    // 0x81 is a run of (0x81 & 0x7F) + 1 = 2 pixels.
    grey.pixels = {0x81, 99};
    EXPECT_EQ(read(grey, SurfaceFormat::SURFACE_L8), (Bytes{99, 99}));
}

TEST(TgaReader, ColourMaps)
{
    // 32-bit entries blue, green, red, alpha become red, green, blue, (ignored).
    Tga cmap;
    cmap.mapType = 1;
    cmap.imageType = 1;
    cmap.depth = 8;
    cmap.width = 2;
    cmap.mapLength = 2;
    cmap.entryBits = 32;
    cmap.map = {1, 2, 3, 4, 5, 6, 7, 8};
    // Entry 1 is used first, so its bytes 5, 6, 7, 8 come out as 7, 6, 5 and an alpha of 255.
    cmap.pixels = {1, 0};
    EXPECT_EQ(read(cmap, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{7, 6, 5, 255, 3, 2, 1, 255}));
    // 15- and 16-bit entries take two bytes each and are widened.
    for (unsigned bits : {15u, 16u})
    {
        // 15 bits have to round up to two bytes; one byte per entry would put the start of the
        // pixels inside the map.
        cmap.entryBits = bits;
        cmap.map = {0x1F, 0x00, 0xE0, 0x7F}; // blue, yellow
        cmap.pixels = {1, 0, 0xEE};
        EXPECT_EQ(read(cmap, SurfaceFormat::SURFACE_A8B8G8R8), (Bytes{255, 255, 0, 255, 0, 0, 255, 255})) << bits;
    }
}

TEST(TgaReader, RunLengthRowsEndAtTheRowEnd)
{
    Tga rle;
    rle.imageType = 11;
    rle.depth = 8;
    rle.width = 100;
    rle.height = 2;
    rle.descriptor = 0x20;
    Writer row0;
    // A raw packet stores its count less one: 94 announces 95 pixels.
    row0.u8(94);
    for (int i = 0; i < 95; ++i)
        row0.u8(static_cast<unsigned>(i));
    row0.u8(0x80 | 9).u8(200); // ten pixels at x = 95: five fit, the rest is dropped
    Writer row1;
    // A run of 100. This row comes out right only if the surplus of the first doesn't spill into
    // it.
    row1.u8(0x80 | 99).u8(7);
    rle.pixels = row0;
    rle.pixels.insert(rle.pixels.end(), row1.data().begin(), row1.data().end());
    Bytes want;
    for (int i = 0; i < 95; ++i)
        want.push_back(static_cast<std::uint8_t>(i));
    want.insert(want.end(), 5, 200);
    want.insert(want.end(), 100, 7);
    EXPECT_EQ(read(rle, SurfaceFormat::SURFACE_L8), want);

    // A raw packet longer than the row: its extra pixels are read and dropped, and only the
    // row's own are stored, however far the packet runs past the row's buffer.
    struct RawCase
    {
        unsigned depth;
        int width;
        int packet; // pixels in the first row's raw packet
    } const raws[] = {{24, 1, 2}, {8, 2, 128}, {24, 3, 128}};
    for (RawCase const& c : raws)
    {
        Tga raw;
        raw.imageType = c.depth == 8 ? 11 : 10;
        raw.depth = c.depth;
        raw.width = static_cast<unsigned>(c.width);
        raw.height = 2;
        raw.descriptor = 0x20;
        std::size_t const b = c.depth / 8;
        Writer data;
        // 128 pixels, the longest packet, are stored as 127, so the top bit stays clear and marks
        // the packet as raw.
        data.u8(static_cast<unsigned>(c.packet - 1));
        // Values run from 1 to 250, which leaves 251 to mark the second row alone.
        for (std::size_t i = 0; i < static_cast<std::size_t>(c.packet) * b; ++i)
            data.u8(static_cast<unsigned>(1 + i % 250));
        data.u8(0x80 | static_cast<unsigned>(c.width - 1));
        for (std::size_t i = 0; i < b; ++i)
            data.u8(251);
        raw.pixels = data;
        Bytes want;
        // One row's worth of the first packet is kept: 9 of 384 bytes for three 24-bit pixels.
        for (std::size_t i = 0; i < static_cast<std::size_t>(c.width) * b; ++i)
            want.push_back(static_cast<std::uint8_t>(1 + i % 250));
        want.insert(want.end(), static_cast<std::size_t>(c.width) * b, 251);
        SurfaceFormat::SurfaceFormatType const native =
            c.depth == 8 ? SurfaceFormat::SURFACE_L8 : SurfaceFormat::SURFACE_R8G8B8;
        EXPECT_EQ(read(raw, native), want) << c.depth << " bits, " << c.width << " wide, " << c.packet << " pixels";
    }
}

TEST(TgaReader, HeaderErrors)
{
    std::string const name = "ByteArrayInputStream";
    // Each case changes its own copy of this valid one-pixel file.
    Tga base;
    base.pixels = {1, 2, 3};
    struct Case
    {
        char const* what;
        std::function<void(Tga&)> change;
        // The picture 65535 wide has three bytes of pixels and is still refused for its size, so
        // that check comes before the pixels are read. The map of 200 entries at 3 bytes asks for
        // 600 bytes, and none are there.
        std::string message;
    } const cases[] = {
        {"colour map type 2", [](Tga& t) { t.mapType = 2; }, "Invalid bits per pixel in " + name},
        {"12 bits", [](Tga& t) { t.depth = 12; }, "Invalid bits per pixel in " + name},
        {"interleaved", [](Tga& t) { t.descriptor = 0x40; }, "Invalid bits per pixel in " + name},
        {"40 bits", [](Tga& t) { t.depth = 40; }, "Invalid bits per pixel in " + name},
        {"no depth", [](Tga& t) { t.depth = 0; }, "Invalid bits per pixel in " + name},
        {"24-bit greyscale", [](Tga& t) { t.imageType = 3; }, "Invalid bits per pixel in " + name},
        {"run-length, no depth", [](Tga& t) { t.imageType = 10; t.depth = 0; },
         "RLE Targa (" + name + ") not supported with 4-bit images"},
        {"map type without a map", [](Tga& t) { t.mapType = 1; }, "Invalid color map type in " + name},
        {"map from index 1", [](Tga& t) { t.mapType = 1; t.mapLength = 2; t.firstIndex = 1; t.entryBits = 24; },
         "Invalid color map length in " + name},
        {"257 entries", [](Tga& t) { t.mapType = 1; t.mapLength = 257; t.entryBits = 24; },
         "Invalid color map length in " + name},
        {"8-bit entries", [](Tga& t) { t.mapType = 1; t.mapLength = 2; t.entryBits = 8; t.map = {1, 2}; },
         "Invalid color map entry size in " + name},
        {"0-bit entries", [](Tga& t) { t.mapType = 1; t.mapLength = 2; t.entryBits = 0; },
         "Invalid color map entry size in " + name},
        {"zero width", [](Tga& t) { t.width = 0; }, "Invalid image size (0x1) in " + name},
        {"wider than the cap", [](Tga& t) { t.width = 65535; }, "Invalid image size (65535x1) in " + name},
        {"map cut short", [](Tga& t) { t.mapType = 1; t.mapLength = 200; t.entryBits = 24; t.pixels.clear(); },
         "Failed to read 600 bytes from " + name},
    };
    for (Case const& c : cases)
    {
        Tga t = base;
        c.change(t);
        EXPECT_EQ(failure([&] { img::ImageReader reader(streamOf(t.bytes()), io::FILEFORMAT_TGA); }), c.message)
            << c.what;
    }
}
} // namespace
