/*
 * Writes small images through img::ImageWriter into memory, then checks the header bytes, the size
 * or the pixels that img::ImageReader gets back. PNG has to return the exact pixels, JPEG only has
 * to stay close, and raw output has to equal the input. For reading back, the encoded bytes go
 * from the output stream through written() and streamOf() into a new reader. The last test covers
 * a refused format, sizes the libraries reject and an output stream that throws, each by the full
 * message of the io::IOException.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <gtest/gtest.h>
#include <cstdlib>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
Bytes written(io::ByteArrayOutputStream const& out)
{
    // The stream keeps char, which may be signed; copying into Bytes gives values from 0 to 255
    // that compare directly with the pixels.
    return Bytes(out.data().begin(), out.data().end());
}

// A small image of every kind of channel in the given format.
Bytes source(SurfaceFormat const& fmt, int w, int h)
{
    // The pattern starts as A8B8G8R8, hence the source pitch of w * 4, and the conversion to fmt
    // drops the channels and the precision that fmt has no room for.
    Bytes const rgba = colourPattern(w, h, true);
    Bytes out(static_cast<std::size_t>(fmt.getMemoryUsage(w, h)));
    fmt.copyPixels(out.data(), fmt.getMemoryUsage(w, 1), SurfaceFormat(), nullptr, SurfaceFormat::SURFACE_A8B8G8R8,
                   rgba.data(), w * 4, SurfaceFormat(), nullptr, w, h);
    return out;
}

TEST(ImageWriter, PngRoundTrips)
{
    // readBack is the format the reader reports for the written file, and colourType is the PNG
    // code, 6 for RGBA and 2 for RGB. Alpha in the source decides between them. Grey is not kept
    // as grey: L8 comes back as three channels and A8L8 as four.
    struct Case
    {
        SurfaceFormat::SurfaceFormatType source;
        SurfaceFormat::SurfaceFormatType readBack;
        int colourType;
    } const cases[] = {
        {SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, 6},
        {SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A8B8G8R8, 6},
        {SurfaceFormat::SURFACE_A4R4G4B4, SurfaceFormat::SURFACE_A8B8G8R8, 6},
        {SurfaceFormat::SURFACE_A8L8, SurfaceFormat::SURFACE_A8B8G8R8, 6},
        {SurfaceFormat::SURFACE_R8G8B8, SurfaceFormat::SURFACE_B8G8R8, 2},
        {SurfaceFormat::SURFACE_B8G8R8, SurfaceFormat::SURFACE_B8G8R8, 2},
        {SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_B8G8R8, 2},
        {SurfaceFormat::SURFACE_L8, SurfaceFormat::SURFACE_B8G8R8, 2},
    };
    int const w = 5, h = 3;
    for (Case const& c : cases)
    {
        SurfaceFormat const fmt(c.source);
        SCOPED_TRACE(fmt.toString());
        Bytes const pixels = source(fmt, w, h);
        io::ByteArrayOutputStream out;
        img::ImageWriter::write(out, io::FILEFORMAT_PNG, pixels.data(), w, h, fmt, fmt);
        Bytes const png = written(out);
        // The signature takes 8 bytes, the length and type of IHDR another 8, and width and height
        // 8 more, so the bit depth is at 24 and the colour type at 25. The assertion stops a short
        // file before these are indexed.
        ASSERT_GT(png.size(), 26u);
        EXPECT_EQ(png[25], c.colourType);
        EXPECT_EQ(png[24], 8);

        img::ImageReader reader(streamOf(png), io::FILEFORMAT_PNG);
        EXPECT_EQ(reader.format().type(), c.readBack);
        // The expected pixels are converted from the source as stored in fmt, not from the
        // original pattern, because a narrow format such as R5G6B5 has already lost precision
        // before the write.
        Bytes want(static_cast<std::size_t>(w) * h * 4);
        SurfaceFormat(SurfaceFormat::SURFACE_A8B8G8R8)
            .copyPixels(want.data(), w * 4, SurfaceFormat(), nullptr, fmt, pixels.data(), fmt.getMemoryUsage(w, 1),
                        SurfaceFormat(), nullptr, w, h);
        EXPECT_EQ(readAs(reader, SurfaceFormat::SURFACE_A8B8G8R8), want);
    }
}

TEST(ImageWriter, TwoByTwoRgbaAndRaw)
{
    // Sixteen different values make a swapped channel, pixel or row show up in the comparison.
    Bytes const pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    SurfaceFormat const fmt(SurfaceFormat::SURFACE_A8B8G8R8);
    io::ByteArrayOutputStream png;
    img::ImageWriter::write(png, io::FILEFORMAT_PNG, pixels.data(), 2, 2, fmt, fmt);
    img::ImageReader reader(streamOf(written(png)), io::FILEFORMAT_PNG);
    EXPECT_EQ(reader.format().type(), SurfaceFormat::SURFACE_A8B8G8R8);
    EXPECT_EQ(readAs(reader, fmt), pixels);

    io::ByteArrayOutputStream raw;
    // The last argument asks for R5G6B5, yet raw output is the source as it stands: 16 bytes, not
    // the 8 that two bytes per pixel would give.
    img::ImageWriter::write(raw, io::FILEFORMAT_RAW, pixels.data(), 2, 2, fmt, SurfaceFormat::SURFACE_R5G6B5);
    EXPECT_EQ(written(raw), pixels);
}

TEST(ImageWriter, JpegAtQuality100)
{
    int const w = 19, h = 11;
    SurfaceFormat const fmt(SurfaceFormat::SURFACE_A8B8G8R8);
    Bytes pixels(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            // The ramps stay within a byte: red climbs to 216 at x = 18, green to 200 at y = 10,
            // and blue falls to 50 in the far corner. Smooth changes keep the JPEG loss small.
            // Alpha has no place in the file and is left out of the comparison.
            p[0] = static_cast<std::uint8_t>(12 * x);
            p[1] = static_cast<std::uint8_t>(20 * y);
            p[2] = static_cast<std::uint8_t>(200 - 5 * x - 6 * y);
            p[3] = 77;
        }
    io::ByteArrayOutputStream out;
    img::ImageWriter::write(out, io::FILEFORMAT_JPG, pixels.data(), w, h, fmt, fmt);
    Bytes const jpeg = written(out);
    ASSERT_GT(jpeg.size(), 4u);
    // FF D8 opens a JPEG and FF D9 closes it, so finding the second pair at the very end shows
    // that the last of the output was flushed.
    EXPECT_EQ((Bytes{jpeg[0], jpeg[1]}), (Bytes{0xFF, 0xD8}));
    EXPECT_EQ((Bytes{jpeg[jpeg.size() - 2], jpeg.back()}), (Bytes{0xFF, 0xD9}));

    img::ImageReader reader(streamOf(jpeg), io::FILEFORMAT_JPG);
    ASSERT_EQ(reader.surfaceWidth(), w);
    ASSERT_EQ(reader.surfaceHeight(), h);
    Bytes const rgb = readAs(reader, SurfaceFormat::SURFACE_B8G8R8);
    // Close, though the colour is subsampled even at quality 100.
    int worst = 0;
    long total = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i)
        for (int c = 0; c < 3; ++c)
        {
            // The decoded pixels take three bytes and the source pixels four, so the two indexes
            // advance differently.
            int const d = std::abs(rgb[i * 3 + c] - pixels[i * 4 + c]);
            worst = std::max(worst, d);
            total += d;
        }
    // One bound limits the worst single channel, the other the average: 19 * 11 * 3 = 627 values
    // may differ by 1254 in total, 2 each.
    EXPECT_LE(worst, 24);
    EXPECT_LE(total, 2L * w * h * 3);

    // A larger image goes through more than one output buffer.
    int const big = 300;
    Bytes noise(static_cast<std::size_t>(big) * big * 4);
    // A fixed seed gives the same noise on each run, and noise compresses badly, which makes the
    // file long. Unsigned overflow wraps by definition here, and bits 16 to 23 are used because
    // the lowest bits of such a generator repeat quickly.
    unsigned seed = 1;
    for (std::uint8_t& b : noise)
        b = static_cast<std::uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    io::ByteArrayOutputStream large;
    img::ImageWriter::writeJPG(large, noise.data(), big, big, fmt, 100);
    EXPECT_GT(large.data().size(), 16384u * 2);
    img::ImageReader again(streamOf(written(large)), io::FILEFORMAT_JPG);
    EXPECT_EQ(again.surfaceWidth(), big);
    // No pixels are compared, since noise does not survive the subsampling; the check is that all
    // rows decode without an exception.
    readAs(again, SurfaceFormat::SURFACE_B8G8R8);
}

TEST(ImageWriter, Failures)
{
    Bytes pixels(64 * 4);
    // The values vary so that the 8 by 8 image does not compress to almost nothing: output of 200
    // bytes or less would never trip the largest limit tried below.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 37 % 251);
    SurfaceFormat const fmt(SurfaceFormat::SURFACE_A8B8G8R8);
    // The refused writes share one stream, as its content is not looked at.
    io::ByteArrayOutputStream out;
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>(
                  [&] { img::ImageWriter::write(out, io::FILEFORMAT_BMP, pixels.data(), 8, 8, fmt, fmt); }),
              "Unsupported ImageWriter file format BMP");
    // The libraries' own errors end the write with an exception, never the process.
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>(
                  [&] { img::ImageWriter::write(out, io::FILEFORMAT_PNG, pixels.data(), 0, 8, fmt, fmt); }),
              "PNG ByteArrayOutputStream writing failed: Invalid IHDR data");
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>(
                  [&] { img::ImageWriter::write(out, io::FILEFORMAT_JPG, pixels.data(), 8, 0, fmt, fmt); }),
              "JPEG ByteArrayOutputStream writing failed: Empty JPEG image (DNL not supported)");
    // The row really has 70000 pixels, so the buffer matches the size passed and only the
    // encoder's own limit is put to the test.
    Bytes const wide(70000 * 4, 0);
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>(
                  [&] { img::ImageWriter::write(out, io::FILEFORMAT_JPG, wide.data(), 70000, 1, fmt, fmt); }),
              "JPEG ByteArrayOutputStream writing failed: Maximum supported image dimension is 65500 pixels");

    // A failing stream's own exception comes out, at any point of the file.
    for (io::FileFormat f : {io::FILEFORMAT_PNG, io::FILEFORMAT_JPG})
        for (std::size_t limit : {std::size_t(0), std::size_t(30), std::size_t(200)})
        {
            // A new stream for each round starts its count at zero. Limit 0 fails at the first
            // bytes written; limit 30 stops a PNG inside its first chunk, since the signature and
            // IHDR together take 8 + 25 = 33 bytes.
            FailingOutputStream failing(limit);
            EXPECT_EQ(testsupport::thrownMessage<io::IOException>(
                          [&] { img::ImageWriter::write(failing, f, pixels.data(), 8, 8, fmt, fmt); }),
                      "disk full")
                << io::toString(f) << " after " << limit;
        }
}
} // namespace
