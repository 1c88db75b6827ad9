#include "DemoApp.h"
#include <framework/OSInterface.h>
#include <cmath>

namespace shell
{
namespace
{
unsigned const TOUCH_COLOURS[] = {0xFFFF5050u, 0xFF50FF50u, 0xFF5080FFu, 0xFFFFFF50u, 0xFFFF50FFu, 0xFF50FFFFu};
} // namespace

DemoApp::DemoApp(framework::OSInterface* os, gr::Context*) : App(os), m_frames(0), m_mouseX(-100), m_mouseY(-100), m_rotations(0)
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

void DemoApp::orientationChanged()
{
    ++m_rotations;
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

        // Up: a white square in the top-left corner of the upright picture.
        context->fillRect2D(0xFFFFFFFFu, 8, 8, 32, 32);

        for (framework::TouchEvent const& touch : touches())
        {
            unsigned const colour = TOUCH_COLOURS[touch.id % (sizeof(TOUCH_COLOURS) / sizeof(TOUCH_COLOURS[0]))];
            context->fillCircle2D(colour, touch.x, touch.y, 40);
        }

        bool const pressed = isKeyDown(LBUTTON);
        unsigned const mouseColour = pressed ? 0xFFFFFFFFu : 0xFF808080u;
        context->drawLine2D(mouseColour, m_mouseX - 20, m_mouseY, m_mouseX + 20, m_mouseY, pressed ? 4 : 2);
        context->drawLine2D(mouseColour, m_mouseX, m_mouseY - 20, m_mouseX, m_mouseY + 20, pressed ? 4 : 2);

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
