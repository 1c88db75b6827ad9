/*
 * Fits a root view controller to the device's orientation, with a native window behind it when a
 * display is given. makeKeyAndVisible() picks the starting orientation and then listens for turns
 * of the device; an accepted turn goes through rotateTo(), which resizes the view and the native
 * window and queues a layout on the run loop. Touches go straight to the root controller. The key
 * window is one pointer shared by all windows.
 */
#include <host/Window.h>
#include <host/View.h>
#include <host/ViewController.h>
#include "sdl/NativeWindow.h"
#include <lang/Assert.h>

namespace host
{
namespace
{
Window* s_keyWindow = nullptr;

bool landscape(int orientation)
{
    return orientation == Device::ORIENTATION_LANDSCAPE_HOME_RIGHT || orientation == Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
}

bool isInterfaceOrientation(int orientation)
{
    return orientation >= Device::ORIENTATION_PORTRAIT && orientation <= Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
}
} // namespace

Window::Window(RunLoop& loop, Device& device, float width, float height, float scale, Display* display)
    : m_loop(&loop), m_device(&device), m_width(width), m_height(height), m_scale(scale > 0 ? scale : 1),
      m_root(nullptr), m_visible(false), m_interfaceOrientation(Device::ORIENTATION_PORTRAIT), m_observer(0),
      m_layoutTask(0)
{
    // The native window is sized in pixels, while m_width and m_height stay unscaled.
    if (display)
        m_impl = new Impl(static_cast<int>(width * m_scale), static_cast<int>(height * m_scale));
}

Window::~Window()
{
    // The observer and the layout task both capture this, so neither may outlive the window.
    if (m_observer != 0)
        m_device->removeOrientationObserver(m_observer);
    if (m_layoutTask != 0)
        m_loop->cancel(m_layoutTask);
    if (s_keyWindow == this)
        s_keyWindow = nullptr;
}

void Window::setRootViewController(ViewController* controller)
{
    m_root = controller;
    if (m_root && m_root->view())
        m_root->view()->setSize(m_width, m_height);
}

void Window::makeKeyAndVisible()
{
    s_keyWindow = this;
    // A repeated call only makes the window key again; going on would add a second observer.
    if (m_visible)
        return;
    m_visible = true;
    // The device's own orientation is tried first, then the fixed order. Portrait is used even
    // when the controller refuses everything or there is no controller.
    int const candidates[] = {m_device->orientation(), Device::ORIENTATION_PORTRAIT,
                              Device::ORIENTATION_LANDSCAPE_HOME_RIGHT, Device::ORIENTATION_LANDSCAPE_HOME_LEFT,
                              Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN};
    int chosen = Device::ORIENTATION_PORTRAIT;
    for (int candidate : candidates)
    {
        if (isInterfaceOrientation(candidate) && m_root && m_root->shouldAutorotateToInterfaceOrientation(candidate))
        {
            chosen = candidate;
            break;
        }
    }
    // Done before show(), so the native window appears at its final size.
    rotateTo(chosen);
    if (m_impl)
        m_impl->show();
    m_observer = m_device->addOrientationObserver([this](int orientation) { deviceTurned(orientation); });
}

Window* Window::keyWindow()
{
    return s_keyWindow;
}

void Window::sendTouches(TouchPhase phase, TouchSet const& touches)
{
    if (!m_root || touches.empty())
        return;
    switch (phase)
    {
    case TOUCH_BEGAN: m_root->touchesBegan(touches); break;
    case TOUCH_MOVED: m_root->touchesMoved(touches); break;
    case TOUCH_ENDED: m_root->touchesEnded(touches); break;
    case TOUCH_CANCELLED: m_root->touchesCancelled(touches); break;
    }
}

bool Window::isWindowed() const
{
    return m_impl != nullptr;
}

void* Window::nativeDisplay() const
{
    return m_impl ? m_impl->x11Display() : nullptr;
}

unsigned long Window::nativeWindow() const
{
    return m_impl ? m_impl->x11Window() : 0;
}

void Window::deviceTurned(int orientation)
{
    if (!isInterfaceOrientation(orientation) || orientation == m_interfaceOrientation || !m_root)
        return;
    if (m_root->shouldAutorotateToInterfaceOrientation(orientation))
        rotateTo(orientation);
}

void Window::rotateTo(int orientation)
{
    m_interfaceOrientation = orientation;
    m_device->setStatusBarOrientation(orientation);
    // The stored size is the portrait one: 320 by 480 becomes 480 by 320 in landscape, and at
    // scale 2 the native window is 960 by 640.
    float const width = landscape(orientation) ? m_height : m_width;
    float const height = landscape(orientation) ? m_width : m_height;
    if (m_root && m_root->view())
        m_root->view()->setSize(width, height);
    if (m_impl)
        m_impl->resize(static_cast<int>(width * m_scale), static_cast<int>(height * m_scale));
    scheduleLayout();
}

void Window::scheduleLayout()
{
    // Several turns before the loop gets to the task share one layout.
    if (m_layoutTask == 0)
        m_layoutTask = m_loop->post([this] { layout(); });
}

void Window::layout()
{
    // Cleared first, so that a layout asked for during layoutSubviews() is queued anew.
    m_layoutTask = 0;
    if (m_root && m_root->view())
        m_root->view()->layoutSubviews();
}
} // namespace host
