/*
 * Checks what img::ImageReader makes of PNG input, from fixture files and from streams built or
 * damaged in memory. For good files a small function gives the right colour at a coordinate,
 * expected() runs it over the picture, and the result is compared with the pixels read as RGBA;
 * native() repacks the same bytes into the file's own format. Bad input goes through pngFailure(),
 * which both opens and reads, and the message is compared. Reading a surface moves a reader on, so
 * a second read of the same pixels needs a new reader.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <cstring>
#include <set>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
// Writes the right red, green, blue and alpha of pixel (x, y) into the four bytes at rgba.
typedef void (*Pixel)(int x, int y, std::uint8_t* rgba);

void colour(int x, int y, std::uint8_t* p)
{
    colourAt(x, y, p);
}

void opaque(int x, int y, std::uint8_t* p)
{
    colourAt(x, y, p);
    p[3] = 255;
}

// A grey sample becomes three equal channels in RGBA. The 4-bit fixture shares this function, so
// greyAt has to give levels that 4 bits can hold exactly.
void grey8(int x, int y, std::uint8_t* p)
{
    p[0] = p[1] = p[2] = greyAt(x, y);
    p[3] = 255;
}

void greyAlpha(int x, int y, std::uint8_t* p)
{
    colourAt(x, y, p);
    p[0] = p[1] = p[2] = greyAt(x, y);
}

void grey2(int x, int y, std::uint8_t* p)
{
    // 2-bit samples widen to 0, 85, 170 and 255: pixel (1, 1) has sample 3, so 255.
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(85 * ((x + 2 * y) % 4));
    p[3] = 255;
}

void grey1(int x, int y, std::uint8_t* p)
{
    p[0] = p[1] = p[2] = static_cast<std::uint8_t>(255 * ((x + y) % 2));
    p[3] = 255;
}

void four(int x, int y, std::uint8_t* p)
{
    static std::uint8_t const COLOURS[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {250, 250, 10}};
    std::memcpy(p, COLOURS[(x + 2 * y) % 4], 3);
    p[3] = 255;
}

void two(int x, int y, std::uint8_t* p)
{
    static std::uint8_t const COLOURS[2][3] = {{30, 40, 50}, {200, 180, 160}};
    std::memcpy(p, COLOURS[(x + y) % 2], 3);
    p[3] = 255;
}

// Rows run from the top without padding, four bytes to a pixel: a 5x3 picture takes 60 bytes and
// pixel (2, 1) starts at (1 * 5 + 2) * 4 = 28.
Bytes expected(Pixel pixel, int w, int h)
{
    Bytes out(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixel(x, y, &out[(static_cast<std::size_t>(y) * w + x) * 4]);
    return out;
}

// The file's own pixel bytes for the unpaletted formats PNG gives.
Bytes native(SurfaceFormat::SurfaceFormatType type, Bytes const& rgba)
{
    Bytes out;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
    {
        std::uint8_t const* p = &rgba[i];
        switch (type)
        {
        case SurfaceFormat::SURFACE_L8:
            out.push_back(p[0]);
            break;
        case SurfaceFormat::SURFACE_A8L8:
            out.insert(out.end(), {p[0], p[3]});
            break;
        case SurfaceFormat::SURFACE_B8G8R8:
            // B8G8R8 holds red in its first byte, despite the order of its name.
            out.insert(out.end(), {p[0], p[1], p[2]});
            break;
        // Takes A8B8G8R8, which has red first as well. Palette files must not come here, since
        // their indices can't be worked out from the colours.
        default:
            out.insert(out.end(), {p[0], p[1], p[2], p[3]});
            break;
        }
    }
    return out;
}

TEST(PngReader, EveryColourTypeAndDepth)
{
    struct Case
    {
        char const* file;
        SurfaceFormat::SurfaceFormatType format;
        int w, h;
        Pixel pixel;
    } const cases[] = {
        {"png-rgb8.png", SurfaceFormat::SURFACE_B8G8R8, 5, 3, opaque},
        {"png-rgba8.png", SurfaceFormat::SURFACE_A8B8G8R8, 5, 3, colour},
        {"png-rgba8-interlaced.png", SurfaceFormat::SURFACE_A8B8G8R8, 5, 3, colour},
        {"png-grey8.png", SurfaceFormat::SURFACE_L8, 5, 3, grey8},
        {"png-grey4.png", SurfaceFormat::SURFACE_L8, 5, 3, grey8},
        {"png-grey2.png", SurfaceFormat::SURFACE_L8, 5, 3, grey2},
        {"png-grey1.png", SurfaceFormat::SURFACE_L8, 5, 3, grey1},
        {"png-greyalpha8.png", SurfaceFormat::SURFACE_A8L8, 5, 3, greyAlpha},
        // Palettes below 8 bits are expanded: to RGB, or to RGBA when they have transparency.
        {"png-pal4.png", SurfaceFormat::SURFACE_B8G8R8, 5, 3, opaque},
        {"png-pal4-trns.png", SurfaceFormat::SURFACE_A8B8G8R8, 5, 3, colour},
        {"png-pal2.png", SurfaceFormat::SURFACE_B8G8R8, 5, 3, four},
        {"png-pal1.png", SurfaceFormat::SURFACE_B8G8R8, 5, 3, two},
        // 8-bit palettes stay indexed, the transparency in the palette's alpha.
        {"png-pal8.png", SurfaceFormat::SURFACE_P8, 6, 3, opaque},
        {"png-pal8-trns.png", SurfaceFormat::SURFACE_P8, 6, 3, colour},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        Bytes const want = expected(c.pixel, c.w, c.h);
        lang::Ptr<img::ImageReader> reader = openFixture(c.file);
        EXPECT_EQ(reader->format().type(), c.format) << reader->format().toString();
        EXPECT_EQ(reader->surfaceWidth(), c.w);
        EXPECT_EQ(reader->surfaceHeight(), c.h);
        EXPECT_EQ(reader->mipLevels(), 1);
        EXPECT_EQ(readAs(*reader, SurfaceFormat::SURFACE_A8B8G8R8), want);
        if (c.format != SurfaceFormat::SURFACE_P8)
        {
            lang::Ptr<img::ImageReader> again = openFixture(c.file);
            EXPECT_EQ(readAs(*again, c.format), native(c.format, want));
        }
    }
}

TEST(PngReader, PaletteIndicesCopyUnchangedIntoP8)
{
    lang::Ptr<img::ImageReader> reader = openFixture("png-pal8-trns.png");
    // Counting the distinct values is enough to show that no two indices were merged, and needs no
    // knowledge of the palette's order.
    Bytes const indices = readAs(*reader, SurfaceFormat::SURFACE_P8);
    // 18 different colours: 18 different indices.
    EXPECT_EQ(std::set<std::uint8_t>(indices.begin(), indices.end()).size(), 18u);
}

// A PNG that ends right after its header: 8 bytes of signature and a 25-byte IHDR chunk. A header
// that is accepted therefore goes on to fail for want of data, which tells it apart from one that
// is refused.
Bytes ihdr(std::uint32_t w, std::uint32_t h, int depth, int colourType)
{
    // Sizes are big-endian, and the casts keep the low 8 bits of each shift: 16385 becomes 0, 0,
    // 0x40, 1.
    Bytes const body = {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w),
                        std::uint8_t(h >> 24), std::uint8_t(h >> 16), std::uint8_t(h >> 8), std::uint8_t(h),
                        std::uint8_t(depth), std::uint8_t(colourType), 0, 0, 0};
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes const c = pngChunk("IHDR", body);
    png.insert(png.end(), c.begin(), c.end());
    return png;
}

// The pixels are decoded by readSurface, so a fault in them is thrown from there.
std::string pngFailure(Bytes const& bytes)
{
    return failure([&] {
        // Opened inside the lambda so that faults found by the constructor are caught too.
        img::ImageReader reader(streamOf(bytes), io::FILEFORMAT_PNG);
        readAs(reader, reader.format());
    });
}

TEST(PngReader, BadHeadersAndSizes)
{
    Bytes rgb16 = fixture("png-rgb16.png");
    Bytes wrongSignature = fixture("png-rgb8.png");
    wrongSignature[1] = 'X';
    Bytes badCrc = fixture("png-rgb8.png");
    // Byte 20 is the top byte of the height, after the signature (8), chunk length and type (8)
    // and width (4). The CRC is left as it was, and that mismatch is reported rather than the
    // height of 16777219.
    badCrc[20] ^= 1;
    // The size limit is tried from both sides: 16384 passes the header check and fails at the end
    // of the data, while 16385 is refused in the header.
    struct Case
    {
        char const* what;
        Bytes bytes;
        char const* message;
    } const cases[] = {
        {"not a png", wrongSignature,
         "png_check_sig failed while loading \"ByteArrayInputStream\". File is not png?"},
        {"short signature", Bytes{0x89, 'P'}, "Failed to read 8 bytes from ByteArrayInputStream"},
        {"16 bits per channel", rgb16,
         "PNG ByteArrayInputStream is not supported: 16 bits per channel, 3 channels (only 8 bits per channel are "
         "read)"},
        {"IHDR CRC", badCrc, "PNG ByteArrayInputStream reading failed: IHDR: CRC error"},
        // libpng names the fault in a warning, then fails with "Invalid IHDR data".
        {"wider than the cap", fixture("png-wide.png"), "PNG ByteArrayInputStream reading failed: Invalid IHDR data"},
        {"taller than the cap", ihdr(1, 16385, 8, 0), "PNG ByteArrayInputStream reading failed: Invalid IHDR data"},
        {"at the cap, no data", ihdr(16384, 16384, 8, 0),
         "PNG ByteArrayInputStream reading failed: Unexpected end of file"},
        {"zero width", ihdr(0, 1, 8, 0), "PNG ByteArrayInputStream reading failed: Invalid IHDR data"},
        {"huge size", ihdr(0x7FFFFFFF, 0x7FFFFFFF, 8, 6), "PNG ByteArrayInputStream reading failed: Invalid IHDR data"},
        {"ends after IHDR", ihdr(4, 4, 8, 2), "PNG ByteArrayInputStream reading failed: Unexpected end of file"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(pngFailure(c.bytes), c.message) << c.what;
}

// Every cut of a file before its image data is complete fails; libpng is never handed bytes
// that the stream did not deliver.
TEST(PngReader, TruncatedFilesFail)
{
    Bytes const file = fixture("png-rgba8-interlaced.png");
    // The end of the last IDAT chunk: past it the pixels are all there.
    std::size_t idatEnd = 8;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so a length of n moves
    // on by 12 + n. The loop condition keeps the length and type inside the file.
    for (std::size_t i = 8; i + 8 <= file.size();)
    {
        std::size_t const n =
            static_cast<std::size_t>(file[i]) << 24 | file[i + 1] << 16 | file[i + 2] << 8 | file[i + 3];
        if (std::memcmp(&file[i + 4], "IDAT", 4) == 0)
            idatEnd = i + 12 + n;
        i += 12 + n;
    }
    // The longest cut lacks just the last CRC byte of the image data. A cut at idatEnd is left
    // out, because the pixels are complete there.
    for (std::size_t cut = 0; cut < idatEnd; ++cut)
    {
        Bytes const part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
        // Where the cut falls decides the message, so the test asks for a failure and not for its
        // text.
        EXPECT_NE(pngFailure(part), "<nothing thrown>") << "cut at " << cut;
    }
}

// Text, colour profiles, gamma and the like are skipped unread (libpng would allocate what a
// damaged one claims); the pixels, palette and transparency stay as they are.
TEST(PngReader, AncillaryChunksChangeNothing)
{
    // Several of these hold data that can't be valid for their type, such as the zTXt and iCCP
    // streams. Using them would fail or, with gAMA, could shift the colours.
    Bytes const extra[] = {
        pngChunk("tEXt", Bytes{'k', 0, 'v'}),
        pngChunk("zTXt", Bytes{'k', 0, 0, 0x78, 0x9C, 0xFF, 0xFF}),
        pngChunk("iCCP", Bytes{'p', 0, 0, 1, 2, 3}),
        pngChunk("gAMA", Bytes{0, 0, 0x1F, 0x40}),
        pngChunk("sRGB", Bytes{0}),
        pngChunk("sBIT", Bytes{1, 1, 1, 1}),
        pngChunk("pHYs", Bytes{0, 0, 0, 1, 0, 0, 0, 1, 1}),
        pngChunk("tIME", Bytes{7, 0xE8, 1, 1, 0, 0, 0}),
        pngChunk("spNG", Bytes{9, 9}),
    };
    for (char const* file : {"png-rgba8.png", "png-pal8-trns.png", "png-rgba8-interlaced.png"})
    {
        SCOPED_TRACE(file);
        Bytes const plain = fixture(file);
        // After the signature and IHDR.
        Bytes decorated(plain.begin(), plain.begin() + 33);
        // Offset 33 is the signature (8) plus IHDR (4 + 4 + 13 + 4). The extra chunks go there
        // because some, such as gAMA and iCCP, must stand before the palette.
        for (Bytes const& c : extra)
            decorated.insert(decorated.end(), c.begin(), c.end());
        decorated.insert(decorated.end(), plain.begin() + 33, plain.end());
        img::ImageReader expected(streamOf(plain), io::FILEFORMAT_PNG);
        img::ImageReader reader(streamOf(decorated), io::FILEFORMAT_PNG);
        EXPECT_EQ(reader.format().type(), expected.format().type());
        EXPECT_EQ(readAs(reader, SurfaceFormat::SURFACE_A8B8G8R8), readAs(expected, SurfaceFormat::SURFACE_A8B8G8R8));
    }
}

// The fault must arrive as the stream's own IOException, with none of the text that the PNG errors
// put in front.
TEST(PngReader, StreamExceptionsComeThroughUnchanged)
{
    Bytes const file = fixture("png-rgba8.png");
    // The stream fails inside IHDR, then in the header of the chunk after it, then near the end
    // but before the 12-byte IEND chunk.
    for (std::size_t limit : {std::size_t(20), std::size_t(40), file.size() - 20})
    {
        lang::Ptr<io::InputStream> in = new FailingInputStream(file, limit);
        EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] {
                      img::ImageReader reader(in, io::FILEFORMAT_PNG);
                      readAs(reader, reader.format());
                  }),
                  "disk gone")
            << "limit " << limit;
    }
}
} // namespace
