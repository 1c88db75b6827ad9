/*
 * Gives the 2D drawing tests a screen in a known state and expected pictures made on the CPU.
 * SetUp prepares the base fixture, then open2D opens the screen, directs the shader lookup to the
 * data folder and clears. A test draws after that, and drawn flushes the batch, checks for GL
 * errors and returns the pixels.
 */
#include "Drawing2DSupport.h"
#include <io/detail/Roots.h>
#include <random>

namespace gltest
{
void paint(Pixels& pixels, gr::Rect const& rect, Rgba colour)
{
    // The loops are cut to the picture, so a rectangle may hang over its edges.
    for (int y = std::max(0, rect.top()); y < std::min(pixels.height, rect.bottom()); ++y)
        for (int x = std::max(0, rect.left()); x < std::min(pixels.width, rect.right()); ++x)
            pixels.rgba[static_cast<std::size_t>(y) * pixels.width + x] = colour;
}

Pixels randomOpaque(int width, int height, unsigned seed)
{
    // The standard fixes this generator's output, so a seed gives the same picture in each run.
    std::mt19937 random(seed);
    Pixels p = filled(width, height, BLACK);
    for (Rgba& c : p.rgba)
        c = Rgba{static_cast<int>(random() & 0xFF), static_cast<int>(random() & 0xFF),
                 static_cast<int>(random() & 0xFF), 255};
    return p;
}

void Drawing2DTest::SetUp()
{
    GLTest::SetUp();
    open2D(SCREEN, SCREEN);
}

void Drawing2DTest::open2D(int width, int height, gr::Context::OrientationType orientation)
{
    openGL(width, height, orientation);
    io::detail::setBundlePath(ORVANE_DATA_DIR);
    m_context->setShaderPath(std::string("shaders/") + m_context->platformString());
    clearScreen();
}

void Drawing2DTest::clearScreen()
{
    // The state goes first, because a leftover clip rectangle would confine the clear.
    m_context->getRenderState2D() = gr::RenderState2D();
    m_context->clear(0xFF000000u, true, true, false);
    m_context->statistics().reset();
}

Pixels Drawing2DTest::drawn()
{
    m_context->flush();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return screen();
}

lang::Ptr<gr::Image> Drawing2DTest::image(Pixels const& pixels, gr::SurfaceFormat::SurfaceFormatType type)
{
    gr::SurfaceFormat const format(type);
    bool const alpha = format.hasAlpha();
    lang::Ptr<gr::Image> img =
        m_context->createImage(pixels.width, pixels.height, 0, format, gr::Context::USAGE_STATIC);
    Bytes bytes;
    for (Rgba const& c : pixels.rgba)
    {
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(c.r), static_cast<std::uint8_t>(c.g),
                                   static_cast<std::uint8_t>(c.b)});
        if (alpha)
            bytes.push_back(static_cast<std::uint8_t>(c.a));
    }
    // Rows are packed without padding: 8 pixels at 24 bits make a pitch of 24 bytes.
    img->blt(0, 0, bytes.data(), pixels.width * format.bitsPerPixel() / 8, 0, pixels.width, pixels.height, format);
    return img;
}
} // namespace gltest
