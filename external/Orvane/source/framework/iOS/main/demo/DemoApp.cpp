#include "DemoApp.h"
#include <framework/OSInterface.h>
#include <cmath>

namespace shell
{
namespace
{
unsigned const TOUCH_COLOURS[] = {0xFF50FFFFu, 0xFFFF5050u, 0xFF50FF50u, 0xFF5080FFu, 0xFFFFFF50u, 0xFFFF50FFu};
} // namespace

DemoApp::DemoApp(framework::OSInterface* os, gr::Context*) : App(os), m_frames(0), m_mouseX(-100), m_mouseY(-100)
{
}

unsigned DemoApp::backgroundFor(int orientation)
{
    switch (orientation)
    {
    case gr::Context::ORIENTATION_LANDSCAPE_RIGHT: return 0xFF203050u;
    case gr::Context::ORIENTATION_UPSIDE_DOWN: return 0xFF502030u;
    case gr::Context::ORIENTATION_LANDSCAPE_LEFT: return 0xFF305020u;
    default: return 0xFF202020u;
    }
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
        gr::RenderState2D& state = context->getRenderState2D();
        gr::Rect const unclipped = state.clipRect;
        // Solid boxes are clears inside the clip rectangle, so they show with any 2D batcher.
        auto box = [&](unsigned colour, int x, int y, int w, int h) {
            state.clipRect = gr::Rect(x, y, x + w, y + h);
            context->clear(colour, true, false, false);
        };
        state.clipRect = unclipped;
        context->clear(backgroundFor(context->orientation()), true, true, false);
        context->begin2D();

        // The loop: a bar that crosses the screen every two seconds of the context's clock.
        float const phase = std::fmod(context->time(), 2.0f) / 2.0f;
        int const barWidth = width / 8;
        box(0xFFE0E0E0u, static_cast<int>(phase * (width - barWidth)), height - 24, barWidth, 16);
        // Every frame: a tick that alternates between two places.
        box(0xFFFFA000u, (m_frames & 1) ? width - 24 : width - 48, 8, 16, 16);
        // Up: a white square in the top-left corner of the upright picture.
        box(0xFFFFFFFFu, 8, 8, 32, 32);

        for (framework::TouchEvent const& touch : touches())
        {
            unsigned const colour = TOUCH_COLOURS[touch.id % (sizeof(TOUCH_COLOURS) / sizeof(TOUCH_COLOURS[0]))];
            box(colour, touch.x - 30, touch.y - 30, 60, 60);
        }
        // The mouse: a cross, thick while LBUTTON is down.
        int const thickness = isKeyDown(LBUTTON) ? 8 : 2;
        box(0xFFFFFFFFu, m_mouseX - 24, m_mouseY - thickness / 2, 48, thickness);
        box(0xFFFFFFFFu, m_mouseX - thickness / 2, m_mouseY - 24, thickness, 48);

        state.clipRect = unclipped;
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
