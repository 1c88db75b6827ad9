#include "FrameCapture.h"
#include <img/ImageWriter.h>
#include <io/FileOutputStream.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <vector>

namespace shell
{
void captureToPNG(host::GLContext const& context, std::string const& path)
{
    std::vector<std::uint8_t> const pixels = context.readPixels();
    lang::Ptr<io::FileOutputStream> out = new io::FileOutputStream(path);
    // Bytes R, G, B, A: the red channel in the low byte of each little-endian word.
    img::ImageWriter::writePNG(*out, pixels.data(), context.width(), context.height(),
                               gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8B8G8R8));
    out->close();
}
} // namespace shell
