#ifndef HOST_WINDOW_H
#define HOST_WINDOW_H

#include <host/Device.h>
#include <host/Display.h>
#include <host/RunLoop.h>
#include <host/Touch.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace host
{
class ViewController;

/**
 * The application's window: the screen's bounds in points, the root view controller's view in
 * it, and the interface orientation. With a display it is an SDL window of the bounds' pixel
 * size that turns with the interface; without one nothing is shown. Layout passes and
 * rotations run through the run loop, as the phone lays out between events.
 */
class Window : public lang::Object
{
public:
    /** Bounds in points, portrait; display null for a headless window. */
    Window(RunLoop& loop, Device& device, float width, float height, float scale, Display* display);
    ~Window() override;

    /** Borrowed. Its view takes the window's bounds. */
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return m_root; }

    /**
     * Shows the window and makes it the key window. The interface takes the device's
     * orientation when the root controller allows it, else the first it allows of portrait,
     * landscape (home right), landscape (home left) and upside down. From then on the window
     * follows the device where the root controller agrees. The first layout pass is queued.
     */
    void makeKeyAndVisible();
    bool isVisible() const { return m_visible; }
    /** The window made key last, null when none. */
    static Window* keyWindow();

    /** A Device::Orientation value from 1 to 4. */
    int interfaceOrientation() const { return m_interfaceOrientation; }

    /** Hands touches to the root controller. */
    void sendTouches(TouchPhase phase, TouchSet const& touches);

    /** Points per pixel of the SDL window; touches arrive in points. */
    float scale() const { return m_scale; }
    bool isWindowed() const;
    /** The X11 display and window for EGL; null and 0 when headless. */
    void* nativeDisplay() const;
    unsigned long nativeWindow() const;

    class Impl;

private:
    lang::Ptr<RunLoop> m_loop;
    lang::Ptr<Device> m_device;
    float m_width;
    float m_height;
    float m_scale;
    ViewController* m_root;
    bool m_visible;
    int m_interfaceOrientation;
    Device::ObserverId m_observer;
    RunLoop::TaskId m_layoutTask;
    lang::Ptr<Impl> m_impl;

    void deviceTurned(int orientation);
    void rotateTo(int orientation);
    void scheduleLayout();
    void layout();
};
} // namespace host

#endif
