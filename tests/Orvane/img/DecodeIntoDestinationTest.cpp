// PNG and JPEG decode straight into a destination of a format the libraries can write, or
// convert a few rows at a time; either way the bytes must be those of reading the file's own
// format and converting it, and the padding past each row must stay untouched.
#include "ImageTestSupport.h"
#include <img/ImageReader.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <gtest/gtest.h>

using gr::SurfaceFormat;
using namespace imgtest;

namespace
{
typedef SurfaceFormat SF;

int const PADDING = 5;
std::uint8_t const UNTOUCHED = 0xEE;

// A picture taller than the rows decoded per call, so that the last batch is a partial one.
Bytes written(io::FileFormat format, SF::SurfaceFormatType pixelFormat)
{
    int const w = 37, h = 53;
    SF const fmt(pixelFormat);
    Bytes pixels(static_cast<std::size_t>(fmt.getMemoryUsage(w, h)));
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 37 * 13);
    io::ByteArrayOutputStream out;
    if (format == io::FILEFORMAT_PNG)
        img::ImageWriter::writePNG(out, pixels.data(), w, h, fmt);
    else
        img::ImageWriter::writeJPG(out, pixels.data(), w, h, fmt, 90);
    std::vector<char> const& bytes = out.data();
    return Bytes(bytes.begin(), bytes.end());
}

// The surface read into dst with PADDING bytes after each row.
Bytes readPadded(Bytes const& file, io::FileFormat format, SF const& dst, int* pitch)
{
    img::ImageReader reader(streamOf(file), format);
    int const w = reader.surfaceWidth();
    int const h = reader.surfaceHeight();
    *pitch = dst.getMemoryUsage(w, 1) + PADDING;
    Bytes out(static_cast<std::size_t>(*pitch) * h, UNTOUCHED);
    reader.readSurface(out.data(), *pitch, w, h, dst, nullptr, SF());
    return out;
}

TEST(DecodeIntoDestination, GivesTheBytesOfConvertingTheFilesOwnFormat)
{
    struct File
    {
        char const* what;
        Bytes bytes;
        io::FileFormat format;
    } const files[] = {
        {"RGB PNG", written(io::FILEFORMAT_PNG, SF::SURFACE_R8G8B8), io::FILEFORMAT_PNG},
        {"RGBA PNG", written(io::FILEFORMAT_PNG, SF::SURFACE_A8R8G8B8), io::FILEFORMAT_PNG},
        {"interlaced RGBA PNG", fixture("png-rgba8-interlaced.png"), io::FILEFORMAT_PNG},
        {"grey and alpha PNG", fixture("png-greyalpha8.png"), io::FILEFORMAT_PNG},
        {"baseline JPEG", written(io::FILEFORMAT_JPG, SF::SURFACE_R8G8B8), io::FILEFORMAT_JPG},
        {"progressive JPEG", fixture("jpeg-progressive.jpg"), io::FILEFORMAT_JPG},
        {"cut-off JPEG", fixture("jpeg-truncated.jpg"), io::FILEFORMAT_JPG},
    };
    SF::SurfaceFormatType const targets[] = {
        SF::SURFACE_A8B8G8R8, SF::SURFACE_A8R8G8B8, SF::SURFACE_X8B8G8R8, SF::SURFACE_X8R8G8B8,
        SF::SURFACE_B8G8R8,   SF::SURFACE_R8G8B8,   SF::SURFACE_R5G6B5,   SF::SURFACE_R4G4B4A4,
    };
    for (File const& f : files)
        for (SF::SurfaceFormatType type : targets)
        {
            SF const target(type);
            SCOPED_TRACE(std::string(f.what) + " into " + target.toString());
            img::ImageReader reader(streamOf(f.bytes), f.format);
            int const w = reader.surfaceWidth();
            int const h = reader.surfaceHeight();
            Bytes const own = readAs(reader, reader.format());
            int const pitch = target.getMemoryUsage(w, 1) + PADDING;
            Bytes want(static_cast<std::size_t>(pitch) * h, UNTOUCHED);
            target.copyPixels(want.data(), pitch, SF(), nullptr, reader.format(), own.data(),
                              reader.format().getMemoryUsage(w, 1), SF(), nullptr, w, h);
            int gotPitch = 0;
            EXPECT_EQ(readPadded(f.bytes, f.format, target, &gotPitch), want);
        }
}
} // namespace
