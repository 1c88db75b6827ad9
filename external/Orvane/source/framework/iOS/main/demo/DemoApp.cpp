#include "DemoApp.h"
#include <framework/OSInterface.h>
#include <io/PathName.h>
#include <cmath>

namespace shell
{
namespace
{
unsigned const TOUCH_COLOURS[] = {0xFF50FFFFu, 0xFFFF5050u, 0xFF50FF50u, 0xFF5080FFu, 0xFFFFFF50u, 0xFFFF50FFu};

// The background tells the orientations apart.
unsigned backgroundFor(int orientation)
{
    switch (orientation)
    {
    case gr::Context::ORIENTATION_LANDSCAPE_RIGHT: return 0xFF203050u;
    case gr::Context::ORIENTATION_UPSIDE_DOWN: return 0xFF502030u;
    case gr::Context::ORIENTATION_LANDSCAPE_LEFT: return 0xFF305020u;
    default: return 0xFF202020u;
    }
}
} // namespace

DemoApp::DemoApp(framework::OSInterface* os, gr::Context* context)
    : App(os), m_frames(0), m_mouseX(-100), m_mouseY(-100)
{
    // The 2D shaders of the OpenGL ES 2.0 backend are effect files of the data folder.
    setDataPath("data_iphone");
    context->setShaderPath(io::PathName(path("shaders"), context->platformString()).toString());
}

void DemoApp::mouseMove(int x, int y)
{
    m_mouseX = x;
    m_mouseY = y;
}

void DemoApp::update(float, gr::Context* context, int)
{
    ++m_frames;
    int const width = context->width();
    int const height = context->height();
    {
        gr::Context::RenderScene scene(context);
        context->clear(backgroundFor(context->orientation()), true, true, false);
        context->begin2D();

        // The loop: a bar that crosses the screen every two seconds of the context's clock.
        float const phase = std::fmod(context->time(), 2.0f) / 2.0f;
        int const barWidth = width / 8;
        context->fillRect2D(0xFFE0E0E0u, static_cast<int>(phase * (width - barWidth)), height - 24, barWidth, 16);
        // Every frame: a tick that alternates between two places.
        context->fillRect2D(0xFFFFA000u, (m_frames & 1) ? width - 24 : width - 48, 8, 16, 16);
        // Up: a white square in the top-left corner of the upright picture, with a translucent
        // shadow and a row of circles below it.
        context->fillRect2D(0x80000000u, 12, 12, 32, 32);
        context->fillRect2D(0xFFFFFFFFu, 8, 8, 32, 32);
        for (int i = 0; i < 8; ++i)
            context->fillCircle2D(i % 2 ? 0xFF40C0FFu : 0xFFFF6040u, 24 + 40 * i, 64, 12);

        for (framework::TouchEvent const& touch : touches())
        {
            unsigned const colour = TOUCH_COLOURS[touch.id % (sizeof(TOUCH_COLOURS) / sizeof(TOUCH_COLOURS[0]))];
            context->fillCircle2D(colour, touch.x, touch.y, 30);
        }
        // The mouse: a cross, thick while LBUTTON is down.
        int const thickness = isKeyDown(LBUTTON) ? 8 : 2;
        context->drawLine2D(0xFFFFFFFFu, m_mouseX - 24, m_mouseY, m_mouseX + 24, m_mouseY, thickness);
        context->drawLine2D(0xFFFFFFFFu, m_mouseX, m_mouseY - 24, m_mouseX, m_mouseY + 24, thickness);

        context->end2D();
    }
    context->present();
}
} // namespace shell

namespace framework
{
void configure(App::Configuration& config, OSInterface&)
{
    config.name = "Orvane shell";
    config.bits = 32;
    config.depthbuffer = true;
    config.autoOrientations = {gr::Context::ORIENTATION_PORTRAIT, gr::Context::ORIENTATION_LANDSCAPE_RIGHT,
                               gr::Context::ORIENTATION_UPSIDE_DOWN, gr::Context::ORIENTATION_LANDSCAPE_LEFT};
    config.renderer = {gr::Context::PLATFORM_GLES2, gr::Context::PLATFORM_GLES1};
}

App* init(OSInterface* os, gr::Context* context)
{
    return new shell::DemoApp(os, context);
}
} // namespace framework
