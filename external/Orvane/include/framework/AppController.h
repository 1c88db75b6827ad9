#ifndef FRAMEWORK_APPCONTROLLER_H
#define FRAMEWORK_APPCONTROLLER_H

#include <framework/App.h>
#include <framework/IOSOSInterface.h>
#include <framework/MyEAGLView.h>
#include <framework/MyEAGLViewController.h>
#include <framework/RendererFactory.h>
#include <host/Accelerometer.h>
#include <host/ApplicationDelegate.h>
#include <host/Device.h>
#include <host/DisplayLink.h>
#include <host/Platform.h>
#include <host/Window.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <memory>
#include <string>

namespace framework
{
/**
 * The application delegate: launches the program in a fixed order (file roots, accelerometer,
 * configuration hook, window, GL view, render context, game), runs the frame loop from the
 * display link with a clamped time step, passes activation, termination, rotation, URLs and
 * local notifications to the App, and tears everything down at termination. Everything runs
 * on the main thread, over the installed host::Platform.
 */
class AppController : public host::ApplicationDelegate,
                      public IOSOSInterface::Controller,
                      public host::Accelerometer::Delegate
{
public:
    explicit AppController(RendererFactory const& factory);
    virtual ~AppController();

    /** Lowers the badge, logs, runs the launch; answers true. */
    bool didFinishLaunchingWithOptions(host::LaunchOptions const& options) override;
    /** The launch sequence. It runs once, however many callers ask for it. */
    void applicationDidFinishLaunching();
    /** Launches first when no App exists, then hands the URL to the App. */
    bool openURL(std::string const& url, std::string const& sourceApplication) override;
    void didReceiveLocalNotification(host::LocalNotification const& notification) override;
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    /**
     * Stops the loop, then tears down: the App, the render context, the OS interface, the view,
     * the window. Called inside a frame step, it waits until the outermost step returns.
     */
    void applicationWillTerminate() override;
    void didAccelerate(host::Accelerometer::Sample const& sample) override;
    /** The device turned (a host::Device::Orientation). */
    void orientationChanged(int deviceOrientation);

    gr::Context* renderContext() const override { return m_context; }
    bool isUpdateAllowed() const override { return m_allowUpdate; }
    /** Forgets the mouse touch, activates the App and its audio, then starts the display link. */
    void startUpdate() override;
    /** Stops the display link, forgets the mouse touch, then deactivates the App and its audio. */
    void stopUpdate() override;

    /**
     * The frame step. An exception escaping it is logged ("Exception from game: %s\n", or
     * "Unknown exception from game!\n") and ends the program at once.
     */
    void update();
    /** Shows the frame: the render context's present callback ends here. */
    void present();

    MyEAGLViewController* getViewController() const { return m_viewController.get(); }
    /** A gr::Context::OrientationType the configuration allows. */
    bool isAllowedContextOrientation(int orientation) const;
    /** A device orientation from 1 to 4 whose mapping the configuration allows. */
    bool isAllowedDeviceOrientation(int deviceOrientation) const override;

    /** The display link's interval for a frame rate: 60 / rate, 1 below a rate of 1. */
    static int frameIntervalFor(int framerate);
    /** A platform orientation value as the render context's orientation. */
    static gr::Context::OrientationType contextOrientationOf(int platformOrientation);

    App::Configuration const& configuration() const { return m_config; }
    host::DisplayLink* displayLink() const { return m_displayLink; }
    MyEAGLView* contentView() const { return m_contentView; }
    host::Window* window() const { return m_window; }
    IOSOSInterface* os() const { return m_os.get(); }
    App* app() const { return m_app; }

private:
    App::Configuration m_config;
    lang::Ptr<host::DisplayLink> m_displayLink;
    bool m_allowUpdate;
    bool m_insideUpdate;
    bool m_useDisplayLink;
    std::unique_ptr<IOSOSInterface> m_os;
    lang::Ptr<host::Window> m_window;
    lang::Ptr<MyEAGLView> m_contentView;
    std::unique_ptr<MyEAGLViewController> m_viewController;
    lang::Ptr<gr::Context> m_context;
    App* m_app;
    std::int64_t m_oldtime;

    RendererFactory m_factory;
    lang::Ptr<host::Platform> m_platform;
    host::Device::ObserverId m_orientationObserver;
    bool m_launched;
    bool m_terminationPending; // a quit arrived inside a frame step

    void teardown();
    std::int64_t now() const;
};
} // namespace framework

#endif
