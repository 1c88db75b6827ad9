/*
 * Checks what img::ImageReader does whatever the file format: which formats its constructor
 * accepts, the static helpers for exact reads, colour maps and little-endian numbers, and the
 * conditions a caller has to meet. Bad input is expected as an io::IOException and its message is
 * compared in full, while misuse by the caller is expected to end the process with an assertion
 * text. The readers come from fixtures or from a PVR built in memory.
 */
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <io/IOException.h>
#include <gtest/gtest.h>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
TEST(ImageReader, OnlyImageFormatsAreRead)
{
    // The stream holds the same PNG each time, so the refusal comes from the format argument and
    // not from the content.
    for (io::FileFormat f : {io::FILEFORMAT_GIF, io::FILEFORMAT_DDS, io::FILEFORMAT_RAW, io::FILEFORMAT_UNKNOWN})
        EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] {
                      img::ImageReader reader(streamOf(fixture("png-rgb8.png")), f);
                  }),
                  "Unsupported image file format while reading ByteArrayInputStream")
            << io::toString(f);
}

TEST(ImageReader, ReadFullyColourMapsAndLittleEndianNumbers)
{
    io::ByteArrayInputStream in("abcdef", 6);
    char buf[8] = {};
    img::ImageReader::readFully(in, buf, 4);
    EXPECT_STREQ(buf, "abcd");
    // Four of the six bytes are gone, so a request for 3 finds only 2; the message names the count
    // asked for, not the count found.
    EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { img::ImageReader::readFully(in, buf, 3); }),
              "Failed to read 3 bytes from ByteArrayInputStream");

    // An entry becomes four bytes whatever its size in the file. Sizes 3 and 4 swap the first and
    // third byte, so 10, 20, 30 gives 30, 20, 10; shorter entries fill from the third byte
    // backwards, so 10, 20 gives 0, 20, 10, 0.
    struct Case
    {
        int entrySize;
        Bytes file;
        Bytes palette;
    } const cases[] = {
        {3, {10, 20, 30}, {30, 20, 10, 0}},
        {4, {10, 20, 30, 40}, {30, 20, 10, 40}},
        {2, {10, 20}, {0, 20, 10, 0}},
        {1, {10}, {0, 0, 10, 0}},
    };
    for (Case const& c : cases)
    {
        Bytes file = c.file;
        // A second copy of the entry shows that the file advances by entrySize while the palette
        // advances by 4.
        file.insert(file.end(), c.file.begin(), c.file.end());
        io::ByteArrayInputStream map(file.data(), static_cast<int>(file.size()));
        // Room for three entries when two are read: the last four bytes must keep 0xEE.
        Bytes palette(12, 0xEE);
        img::ImageReader::readColorMap(map, c.entrySize, 2, palette.data());
        Bytes want = c.palette;
        want.insert(want.end(), c.palette.begin(), c.palette.end());
        want.insert(want.end(), 4, 0xEE);
        EXPECT_EQ(palette, want) << c.entrySize;
    }

    // Bytes above 0x7F would expose sign extension.
    std::uint8_t const bytes[] = {0x01, 0x02, 0x03, 0xF4, 0xF5};
    EXPECT_EQ(img::ImageReader::getUInt16LE(bytes, 0), 0x0201u);
    EXPECT_EQ(img::ImageReader::getUInt16LE(bytes, 3), 0xF5F4u);
    EXPECT_EQ(img::ImageReader::getUInt32LE(bytes, 1), 0xF5F40302u);
}

// A version 3 PVR of one 2 by 2 RGBA surface.
lang::Ptr<img::ImageReader> streamedPvr()
{
    Writer w;
    // Thirteen 32-bit fields, 52 bytes, come before the pixels, which are 2 * 2 * 4 = 16 bytes.
    w.u32(0x03525650).u32(0).u32(0x61626772).u32(0x08080808).u32(0).u32(0).u32(2).u32(2).u32(1).u32(1).u32(1).u32(1);
    w.u32(0).fill(16, 0x7F);
    return new img::ImageReader(streamOf(w.data()), io::FILEFORMAT_PVR);
}

// A death test runs its block in a child process, so each block opens its own reader. The expected
// text is a regular expression, hence the escaped brackets.
TEST(ImageReaderDeathTest, SizesAndSurfacesAreTheCallersToGetRight)
{
    EXPECT_DEATH(
        {
            lang::Ptr<img::ImageReader> reader = openFixture("png-rgb8.png");
            Bytes out(100);
            reader->readSurface(out.data(), 16, 4, 3, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
        },
        "w == surfaceWidth\\(\\)");
    EXPECT_DEATH(
        {
            lang::Ptr<img::ImageReader> reader = openFixture("bmp-24.bmp");
            Bytes out(100);
            reader->readSurface(out.data(), 15, 5, 2, SurfaceFormat::SURFACE_B8G8R8, nullptr, SurfaceFormat());
        },
        "h == surfaceHeight\\(\\)");
    // PNG and JPEG decode into the destination, so there is nothing left for a second read.
    EXPECT_DEATH(
        {
            lang::Ptr<img::ImageReader> reader = openFixture("png-rgb8.png");
            readAs(*reader, SurfaceFormat::SURFACE_B8G8R8);
            readAs(*reader, SurfaceFormat::SURFACE_B8G8R8);
        },
        "a PNG has one surface, read once");
    EXPECT_DEATH(
        {
            lang::Ptr<img::ImageReader> reader = openFixture("jpeg-rgb.jpg");
            readAs(*reader, SurfaceFormat::SURFACE_B8G8R8);
            readAs(*reader, SurfaceFormat::SURFACE_B8G8R8);
        },
        "a JPEG has one surface, read once");
    // The PVR surfaces are held in a buffer and picked by index, so the second read fails on the
    // index range.
    EXPECT_DEATH(
        {
            lang::Ptr<img::ImageReader> reader = streamedPvr();
            readAs(*reader, SurfaceFormat::SURFACE_A8B8G8R8);
            readAs(*reader, SurfaceFormat::SURFACE_A8B8G8R8);
        },
        "m_surfaceIndex >= 0 && m_surfaceIndex < \\(int\\)m_surfaceBuffer.size\\(\\)");
}
} // namespace
