/*
 * Turns the platform's touches into App touch events and a mouse led by a single finger, and says
 * which orientations the interface may take. The four touch callbacks all go through translate(),
 * which scales positions to pixels and reports each touch to the App. The touch whose id is in
 * m_singleTouch also moves the mouse and holds LBUTTON down until it ends.
 */
#include <framework/MyEAGLViewController.h>
#include <framework/App.h>
#include "PlatformOrientation.h"
#include <host/Device.h>
#include <host/Platform.h>
#include <algorithm>
#include <cstdint>

namespace framework
{
namespace
{
// The mouse follows the touch, then LBUTTON changes; its hook always comes before its state.
void moveMouse(App& app, int x, int y, bool buttonDown)
{
    app.mouseMove(x, y);
    // The App's own key state decides whether the button changed, so a drag calls keyDown() once
    // and afterwards only moves the mouse.
    if (app.isKeyDown(App::LBUTTON) == buttonDown)
        return;
    if (buttonDown)
        app.keyDown(App::LBUTTON);
    else
        app.keyUp(App::LBUTTON);
    app.setKeyDown(App::LBUTTON, buttonDown);
}
} // namespace

MyEAGLViewController::MyEAGLViewController(MyEAGLView* view,
                                           std::vector<gr::Context::OrientationType> const& allowedOrientations)
    : m_singleTouch(NO_TOUCH),
      m_contentScaleFactorSupported(host::Platform::current().device().systemVersionNumber() >= 4.0),
      m_allowedOrientations(allowedOrientations), m_grContext(nullptr), m_view(view)
{
}

MyEAGLViewController::~MyEAGLViewController()
{
}

void MyEAGLViewController::touchesBegan(host::TouchSet const& touches)
{
    translate(touches, host::TOUCH_BEGAN);
}

void MyEAGLViewController::touchesMoved(host::TouchSet const& touches)
{
    translate(touches, host::TOUCH_MOVED);
}

void MyEAGLViewController::touchesEnded(host::TouchSet const& touches)
{
    translate(touches, host::TOUCH_ENDED);
}

void MyEAGLViewController::touchesCancelled(host::TouchSet const& touches)
{
    translate(touches, host::TOUCH_CANCELLED);
}

void MyEAGLViewController::translate(host::TouchSet const& touches, host::TouchPhase phase)
{
    // A touch can be on its way while the App is not there, before launch or after termination.
    if (!App::initialized())
        return;
    App* const app = App::get();
    float const scale = m_contentScaleFactorSupported && m_view ? m_view->contentScaleFactor() : 1.0f;
    for (host::Touch const& touch : touches)
    {
        // Points become whole pixels, with fractions cut off: at scale 2, 10.3 points give 20.
        std::int32_t const x = static_cast<std::int32_t>(scale * touch.x);
        std::int32_t const y = static_cast<std::int32_t>(scale * touch.y);
        TouchEvent const event(touch.id, x, y);
        switch (phase)
        {
        case host::TOUCH_BEGAN:
            // The App's touch handler runs before the mouse hooks, for every finger.
            app->touchBegan(event);
            // A second finger leaves the mouse to the first.
            if (m_singleTouch != NO_TOUCH)
                break;
            m_singleTouch = touch.id;
            moveMouse(*app, x, y, true);
            break;
        case host::TOUCH_MOVED:
            app->touchMoved(event);
            if (touch.id == m_singleTouch)
                moveMouse(*app, x, y, true);
            break;
        case host::TOUCH_ENDED:
        // A cancelled touch is ended by itself; App::touchCancel() would drop the other fingers
        // too.
        case host::TOUCH_CANCELLED:
            app->touchEnded(event);
            if (touch.id == m_singleTouch)
            {
                // A finger still on the screen does not inherit the mouse; the next touch to begin
                // takes it.
                m_singleTouch = NO_TOUCH;
                moveMouse(*app, x, y, false);
            }
            break;
        }
    }
}

bool MyEAGLViewController::shouldAutorotateToInterfaceOrientation(int orientation)
{
    // Tested before the list, so a game that lists upside down still cannot get it on a device
    // that refuses it.
    if (orientation == host::Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN &&
        detail::refusesUpsideDown(host::Platform::current().device()))
        return false;
    // A game that names no orientations gets both landscape ones and no portrait.
    if (m_allowedOrientations.empty())
        return orientation == host::Device::ORIENTATION_LANDSCAPE_HOME_RIGHT ||
               orientation == host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
    gr::Context::OrientationType const mapped = detail::contextOrientationOf(orientation);
    return std::find(m_allowedOrientations.begin(), m_allowedOrientations.end(), mapped) != m_allowedOrientations.end();
}
} // namespace framework
