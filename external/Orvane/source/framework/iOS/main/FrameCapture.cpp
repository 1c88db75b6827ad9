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
    std::vector<std::uint8_t> pixels = context.readPixels();
    // The screen is opaque whatever the framebuffer's alpha holds, as the window shows it.
    for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
        pixels[alpha] = 0xFF;
    lang::Ptr<io::FileOutputStream> out = new io::FileOutputStream(path);
    // Bytes R, G, B, A: the red channel in the low byte of each little-endian word.
    img::ImageWriter::writePNG(*out, pixels.data(), context.width(), context.height(),
                               gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8B8G8R8));
    out->close();
}
} // namespace shell
