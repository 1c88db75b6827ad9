/*
 * Keeps an image as tightly packed rows of four bytes per pixel, read through the img library and
 * written back as PNG. Exceptions of that library are turned into Error with the path added, so
 * callers handle a single error type.
 */
#include <datatool/Error.h>
#include <datatool/OutputFile.h>
#include <datatool/Picture.h>
#include <img/ImageReader.h>
#include <img/ImageWriter.h>
#include <io/ByteArrayOutputStream.h>
#include <io/FileInputStream.h>
#include <lang/Throwable.h>
#include <algorithm>

namespace datatool
{
// Both sides are widened before multiplying, so the byte count is not computed in int.
Picture::Picture(int width, int height)
    : m_width(width), m_height(height), m_rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
{
}

Picture Picture::read(std::string const& path)
{
    try
    {
        lang::Ptr<io::InputStream> const in = new io::FileInputStream(path);
        img::ImageReader reader(in, io::guessFileFormat(path));
        Picture p(reader.surfaceWidth(), reader.surfaceHeight());
        gr::SurfaceFormat const rgba(gr::SurfaceFormat::SURFACE_A8B8G8R8);
        // The row pitch is width times 4 because rows have no padding.
        reader.readSurface(p.m_rgba.data(), p.m_width * 4, p.m_width, p.m_height, rgba, nullptr, gr::SurfaceFormat());
        return p;
    }
    catch (lang::Throwable const& e)
    {
        throw Error("cannot read the image " + path + ": " + e.getMessage().format());
    }
}

void Picture::writePNG(std::string const& path) const
{
    // Encoding goes to memory first, so an encoder failure happens before the output file is
    // touched.
    io::ByteArrayOutputStream out;
    try
    {
        img::ImageWriter::writePNG(out, m_rgba.data(), m_width, m_height,
                                   gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8B8G8R8));
    }
    catch (lang::Throwable const& e)
    {
        throw Error("cannot write the image " + path + ": " + e.getMessage().format());
    }
    writeOutputFile(path, out.data());
}

// Replaces whole pixels, alpha included, without blending. Pixels outside either picture are
// skipped one by one, so a rectangle is clipped instead of refused: with x -1 and w 3, only target
// columns 0 and 1 are written. A zero or negative size copies nothing.
void Picture::copy(Picture const& source, int sx, int sy, int w, int h, int x, int y)
{
    for (int row = 0; row < h; ++row)
    {
        for (int column = 0; column < w; ++column)
        {
            int const fromX = sx + column;
            int const fromY = sy + row;
            int const toX = x + column;
            int const toY = y + row;
            if (fromX < 0 || fromY < 0 || fromX >= source.m_width || fromY >= source.m_height || toX < 0 || toY < 0 ||
                toX >= m_width || toY >= m_height)
                continue;
            std::uint8_t const* from = source.at(fromX, fromY);
            std::copy(from, from + 4, at(toX, toY));
        }
    }
}
} // namespace datatool
