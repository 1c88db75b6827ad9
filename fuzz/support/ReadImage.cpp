/*
 * Decodes the input in two independent passes, each with its own stream and reader. A refusal in
 * the first pass still lets the converting one run.
 */
#include "ReadImage.h"
#include <gr/SurfaceFormat.h>
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <vector>

namespace fuzz
{
namespace
{
typedef gr::SurfaceFormat SF;

void readAllLevels(std::uint8_t const* data, std::size_t size, io::FileFormat format, bool converted)
{
    lang::Ptr<io::InputStream> in = new io::ByteArrayInputStream(data, static_cast<int>(size));
    img::ImageReader reader(in, format);
    SF const target = converted ? SF(SF::SURFACE_A8B8G8R8) : reader.format();
    // A paletted target takes the palette too.
    std::vector<std::uint8_t> palette(256 * 4);
    for (int level = 0; level < reader.mipLevels(); ++level)
    {
        // readSurface gets no level number, so levels come in the reader's own order and the size
        // is asked for again before each one.
        int const w = reader.surfaceWidth();
        int const h = reader.surfaceHeight();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(target.getMemoryUsage(w, h)));
        // The second argument is the size of a single row: 5 pixels of A8B8G8R8 take 20 bytes.
        reader.readSurface(pixels.data(), target.getMemoryUsage(w, 1), w, h, target, palette.data(),
                           SF(SF::SURFACE_A8R8G8B8));
    }
}
} // namespace

void readImage(std::uint8_t const* data, std::size_t size, io::FileFormat format)
{
    for (bool converted : {false, true})
    {
        try
        {
            readAllLevels(data, size, format, converted);
        }
        catch (lang::Exception const&)
        {
        }
    }
}
} // namespace fuzz
