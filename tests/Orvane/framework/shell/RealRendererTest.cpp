/*
 * Runs the shell headless with the real GL context creators and checks, for GLES2 and GLES1 in
 * turn, that what the game draws through gr::Context reaches the captured PNG. The game clears the
 * screen and then a small box through the clip rectangle, readCapture() loads the picture back,
 * and single pixels on both sides of the box's edges are compared.
 */
#include "ShellFixture.h"
#include <ShellOptions.h>
#include <ShellProgram.h>
#include <gr/gl/GL_createContext.h>
#include <img/ImageReader.h>
#include <io/FileInputStream.h>

using framework::App;
using gr::Context;

namespace
{
/** The shell with the GL backends, as the program runs it headless. */
class RealRendererTest : public ShellFixture
{
protected:
    shell::ShellOptions m_options;
    // Maps each platform to the function that creates its context, so the shell can pick a backend
    // by the names in m_options.renderers.
    framework::RendererFactory m_backends;

    RealRendererTest()
    {
        m_options.settings = m_settings;
        m_options.settings.screenWidth = 16;
        m_options.settings.screenHeight = 24;
        // At scale 1 points and pixels are the same, so the box's coordinates can be used directly
        // as pixel positions.
        m_options.settings.screenScale = 1;
        m_options.virtualClock = true;
        m_options.headless = true;
        m_backends.createContext[Context::PLATFORM_GLES2] = gr::gles2::GL_createContext;
        m_backends.createContext[Context::PLATFORM_GLES1] = gr::gles1::GL_createContext;
    }

    /** The captured picture as R, G, B, A bytes. */
    std::vector<uint8_t> readCapture(int& width, int& height)
    {
        lang::Ptr<io::InputStream> in = new io::FileInputStream(m_options.capturePath);
        lang::Ptr<img::ImageReader> reader = new img::ImageReader(in, io::FILEFORMAT_PNG);
        width = reader->surfaceWidth();
        height = reader->surfaceHeight();
        // Casting the width first makes the whole product size_t, so it cannot overflow an int.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
        reader->readSurface(pixels.data(), width * 4, width, height, gr::SurfaceFormat(gr::SurfaceFormat::SURFACE_A8B8G8R8),
                            nullptr, gr::SurfaceFormat());
        return pixels;
    }
};

TEST_F(RealRendererTest, EachBackendDrawsTheFrameThatIsCapturedToThePNG)
{
    struct Case
    {
        char const* renderer;
        Context::PlatformType platform;
    } const cases[] = {
        {"gles2", Context::PLATFORM_GLES2},
        {"gles1", Context::PLATFORM_GLES1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.renderer);
        g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
            // The game accepts both backends, which leaves the choice to m_options.renderers.
            config.renderer = {Context::PLATFORM_GLES2, Context::PLATFORM_GLES1};
            config.autoOrientations = {Context::ORIENTATION_LANDSCAPE_RIGHT};
            config.bits = 32;
        };
        // Starts as a platform that neither case expects, so the check fails if the init hook
        // never runs.
        Context::PlatformType platform = Context::PLATFORM_DX11;
        int frame = 0;
        g_hooks.init = [&](framework::OSInterface* os, gr::Context* context) {
            platform = context->platform();
            m_app = new ShellApp(os, m_log);
            m_app->onUpdate = [&](float, gr::Context* ctx) {
                ++frame;
                {
                    // The inner block destroys the scene object before present() is called.
                    gr::Context::RenderScene scene(ctx);
                    gr::RenderState2D& state = ctx->getRenderState2D();
                    // The clip rectangle is shared render state: it is saved here and put back
                    // after the box, or the next frame's background would be cleared only inside
                    // the box.
                    gr::Rect const all = state.clipRect;
                    // Only frame 2 is blue, the others are black, so capturing the wrong frame
                    // shows. Colours here are ARGB: 0xFF336699 reads back below as 0x336699FF in
                    // RGBA order.
                    ctx->clear(frame == 2 ? 0xFF336699u : 0xFF000000u, true, true, false);
                    // The right and bottom edges are exclusive, so the box covers x 2 to 5 and y 1
                    // to 3.
                    state.clipRect = gr::Rect(2, 1, 6, 4); // a box near the top-left corner
                    ctx->clear(0xFFFF8000u, true, false, false);
                    state.clipRect = all;
                }
                ctx->present();
            };
            return m_app;
        };
        m_options.renderers = {c.renderer};
        m_options.frames = 3;
        m_options.captureFrame = 2;
        // Each backend writes its own file, so the second case cannot pass on the picture of the
        // first.
        m_options.capturePath = m_dir.file(std::string(c.renderer) + ".png");
        EXPECT_EQ(shell::run(m_options, m_backends), 0);
        EXPECT_EQ(platform, c.platform);
        EXPECT_EQ(frame, 3);

        int width = 0, height = 0;
        std::vector<uint8_t> const pixels = readCapture(width, height);
        // Landscape: the screen is 24 by 16 pixels, wider than high.
        ASSERT_EQ(width, 24);
        ASSERT_EQ(height, 16);
        auto rgba = [&](int x, int y) {
            uint8_t const* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
        };
        EXPECT_EQ(rgba(0, 0), 0x336699FF) << "frame 2's background";
        EXPECT_EQ(rgba(23, 15), 0x336699FF);
        EXPECT_EQ(rgba(2, 1), 0xFF8000FF) << "the box's top-left pixel";
        EXPECT_EQ(rgba(5, 3), 0xFF8000FF) << "the box's bottom-right pixel";
        // One step beyond the box to the right, below and to the left must be background again,
        // which catches a box that is shifted, flipped or one pixel too large.
        EXPECT_EQ(rgba(6, 3), 0x336699FF);
        EXPECT_EQ(rgba(5, 4), 0x336699FF);
        EXPECT_EQ(rgba(1, 1), 0x336699FF);
        m_log.clear();
    }
}
} // namespace
