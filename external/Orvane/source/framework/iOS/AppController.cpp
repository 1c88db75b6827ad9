/*
 * Runs the game's life on the platform. Launch builds the window, the GL view, its controller, the
 * render context and last the App; activation then starts a display link that calls update() for
 * the frames, and resigning stops it. Termination ends in teardown(), which takes the parts down
 * so that nothing calls into an object already gone. A termination that arrives inside a frame is
 * put off through m_insideUpdate and m_terminationPending. Launch can be triggered normally or by
 * a URL, and runs once.
 */
#include <framework/AppController.h>
#include <framework/AppActivationListeners.h>
#include "PlatformOrientation.h"
#include <host/Application.h>
#include <io/detail/Roots.h>
#include <pf/AccelerometerImpl.h>
#include <pf/LocalNotificationsImpl.h>
#include <pf/VideoPlayer.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace framework
{
namespace
{
// The render context's present callback: the shared application's delegate shows the frame.
void updateScrFunc()
{
    // The callback carries no object of its own, so the controller is found through the shared
    // application; a delegate of another type is passed over.
    host::Application* application = host::Application::shared();
    if (!application)
        return;
    if (AppController* controller = dynamic_cast<AppController*>(&application->delegate()))
        controller->present();
}

[[noreturn]] void endProgram()
{
    // _Exit runs no destructors or exit handlers and need not flush streams, so buffered output is
    // written out first.
    std::fflush(stdout);
    std::_Exit(EXIT_FAILURE);
}

void lowerBadge(host::Notifications& notifications)
{
    // The badge stops at zero: 3 becomes 2, and 0 stays 0.
    if (notifications.badgeNumber() > 0)
        notifications.setBadgeNumber(notifications.badgeNumber() - 1);
}
} // namespace

AppController::AppController(RendererFactory const& factory)
    : m_allowUpdate(false), m_insideUpdate(false), m_useDisplayLink(false), m_app(nullptr), m_oldtime(0),
      m_factory(factory), m_orientationObserver(0), m_launched(false), m_terminationPending(false)
{
}

AppController::~AppController()
{
    // After a termination this is a second teardown, which does no harm because each step checks
    // whether its object is still there.
    teardown();
}

std::int64_t AppController::now() const
{
    // The run loop's clock: the system's monotonic one, or the virtual one that tests move.
    return m_platform ? m_platform->runLoop().now() : host::Platform::current().runLoop().now();
}

bool AppController::didFinishLaunchingWithOptions(host::LaunchOptions const& options)
{
    host::Platform& platform = host::Platform::current();
    lowerBadge(platform.notifications());
    if (pf::LocalNotificationsImpl::isNotificationSupportAvailable() && options.hasLocalNotification)
        lang::Debug::printf("Received Notification while launching: %s\n", options.localNotification.alertBody.c_str());
    lang::Debug::printf("UIApplication launching with options...\n");
    applicationDidFinishLaunching();
    return true;
}

void AppController::applicationDidFinishLaunching()
{
    // A URL can arrive before the normal launch and run it; a second run would make a second App.
    if (m_launched)
        return;
    // Set before the work starts and not cleared by teardown(), so a URL that arrives after
    // termination does not launch again.
    m_launched = true;
    m_platform = &host::Platform::current();
    host::Platform& platform = *m_platform;
    host::Device& device = platform.device();

    m_displayLink = nullptr;
    m_allowUpdate = true;
    m_insideUpdate = false;
    m_useDisplayLink = device.systemVersionNumber() >= 3.2;
    // The desktop has no systems older than 3.2, so the loop thread they would need does not exist.
    ORV_ASSERT(m_useDisplayLink);

    platform.audioSession().setActive(false);

    host::Screen const& screen = platform.mainScreen();
    float const boundsWidth = screen.width();
    float const boundsHeight = screen.height();
    // Systems before 4.0 count as one pixel per point.
    float const scale = device.systemVersionNumber() >= 4.0 ? screen.scale() : 1.0f;

    m_os.reset(new IOSOSInterface(this));

    device.beginGeneratingDeviceOrientationNotifications();
    // The callback holds this controller, so the returned handle is kept for teardown() to remove
    // it.
    m_orientationObserver = device.addOrientationObserver([this](int orientation) { orientationChanged(orientation); });

    io::detail::setAppdataPath(platform.documentsDirectory());

    platform.accelerometer().setUpdateInterval(1.0 / 30.0);
    platform.accelerometer().setDelegate(this);

    io::detail::setBundlePath(platform.bundlePath());

    // The configuration is in pixels: 320 by 480 points at scale 2 give 640 by 960.
    m_config.width = static_cast<int>(boundsWidth * scale);
    m_config.height = static_cast<int>(boundsHeight * scale);
    m_config.orientation = contextOrientationOf(device.statusBarOrientation());

    // The screen's values go in as a starting point. The code below reads the orientations, colour
    // depth, depth buffer and renderers back from m_config, so it must come after this call.
    configure(m_config, *m_os);

    // A starting orientation the game does not allow gives way to the first on its list; an empty
    // list keeps the one the device reported.
    if (!m_config.autoOrientations.empty() && !isAllowedContextOrientation(m_config.orientation))
        m_config.orientation = m_config.autoOrientations.front();
    // The desktop's device is held as the interface stands until it is first turned.
    if (device.orientation() == host::Device::ORIENTATION_UNKNOWN)
        device.setOrientation(
            detail::platformOrientationOf(static_cast<gr::Context::OrientationType>(m_config.orientation)));

    // The order matters: the view is built on the window, and the view controller on the view.
    m_window = new host::Window(platform.runLoop(), device, boundsWidth, boundsHeight, scale, platform.display());
    std::vector<gr::Context::PlatformType> const renderers = m_config.renderer;
    m_contentView = new MyEAGLView(boundsWidth, boundsHeight, m_config.bits, m_config.depthbuffer, renderers, m_factory,
                                   m_window);
    m_viewController.reset(new MyEAGLViewController(m_contentView, m_config.autoOrientations));
    if (scale != 1.0f)
        m_contentView->setContentScaleFactor(scale);
    m_window->setRootViewController(m_viewController.get());

    gr::Context::OrientationType const orientation = static_cast<gr::Context::OrientationType>(m_config.orientation);
    // The render context comes from the backend the view settled on, so it matches the GL context
    // that the view has already made current.
    switch (m_contentView->selectedRenderer())
    {
    case gr::Context::PLATFORM_GLES2:
    case gr::Context::PLATFORM_GLES1:
        m_context = m_factory.createContext[m_contentView->selectedRenderer()](m_config.width, m_config.height,
                                                                               orientation, updateScrFunc);
        break;
    default: ORV_ASSERT(!"Unsupported rendered");
    }
    ORV_ASSERT(m_context);
    m_viewController->setContext(m_context);
    // The source looks at m_context anew on each call and holds this controller, so teardown() has
    // to clear it.
    pf::VideoPlayer::setContextOrientationSource([this] { return m_context ? static_cast<int>(m_context->orientation()) : 0; });

    m_window->makeKeyAndVisible();

    // The App comes last because init() is handed the finished OS interface and render context.
    m_app = init(m_os.get(), m_context);
    ORV_ASSERT(m_app != 0);
}

bool AppController::openURL(std::string const& url, std::string const&)
{
    if (!App::initialized())
    {
        lang::Debug::printf("UIApplication invoked via URL...\n");
        applicationDidFinishLaunching();
    }
    // Checked again because the launch above returns at once if it has already run, which leaves
    // no App after a termination.
    if (App::initialized())
        App::get()->loadFromUrl(url);
    return true;
}

void AppController::didReceiveLocalNotification(host::LocalNotification const& notification)
{
    lowerBadge(host::Platform::current().notifications());
    std::string eventName;
    // Only a notification that yields an event name reaches the listeners.
    if (pf::LocalNotificationsImpl::getEventName(&notification, eventName))
        pf::LocalNotificationsImpl::notifyListeners(eventName);
}

void AppController::applicationDidBecomeActive()
{
    m_allowUpdate = true;
    // Frame timing starts afresh, so the first step does not include the time spent inactive.
    m_oldtime = now();
    // A stop the game asked for outlasts deactivation and activation; it ends when the game itself
    // starts updates again.
    if (!m_os || !m_os->updateStoppedByGame())
        startUpdate();
    // The loop runs over a copy, so a listener may add or remove entries in the shared list from
    // its callback without upsetting the iteration.
    std::vector<AppActivationListener*> const listeners = AppActivationListeners::s_listeners;
    for (AppActivationListener* listener : listeners)
        listener->activated();
}

void AppController::applicationWillResignActive()
{
    m_allowUpdate = false;
    if (!m_os || !m_os->updateStoppedByGame())
        stopUpdate();
    std::vector<AppActivationListener*> const listeners = AppActivationListeners::s_listeners;
    for (AppActivationListener* listener : listeners)
        listener->deactivated();
}

void AppController::applicationWillTerminate()
{
    // A quit that arrives inside a frame (an alert box pumps the loop while the game waits)
    // would delete the App and the render context under the frame: the outermost frame step
    // finishes the termination once it returns.
    if (m_insideUpdate)
    {
        m_terminationPending = true;
        return;
    }
    m_allowUpdate = false;
    if (!m_os || !m_os->updateStoppedByGame())
        stopUpdate();
    m_config = App::Configuration();
    teardown();
}

void AppController::didAccelerate(host::Accelerometer::Sample const& sample)
{
    // Without a render context there is no screen to turn the sample to.
    if (!m_context)
        return;
    math::float3 const data(static_cast<float>(sample.x), static_cast<float>(sample.y), static_cast<float>(sample.z));
    pf::AccelerometerImpl::setData(data, m_context->orientation());
}

void AppController::orientationChanged(int deviceOrientation)
{
    if (m_os && isAllowedDeviceOrientation(deviceOrientation))
        m_os->setOrientation(contextOrientationOf(deviceOrientation));
}

void AppController::startUpdate()
{
    if (m_viewController)
        m_viewController->resetTouches();
    if (App::initialized())
    {
        App::get()->activate(true);
        App::get()->activateAudio(true);
    }
    // A start while the link is running still tells the App it is active but makes no second link,
    // which would double the frames. Before launch there is no run loop to join.
    if (m_displayLink || !m_platform)
        return;
    m_displayLink = new host::DisplayLink(m_platform->runLoop(), [this] { update(); });
    m_displayLink->setFrameInterval(frameIntervalFor(m_config.framerate));
    m_displayLink->addToRunLoop();
}

void AppController::stopUpdate()
{
    if (m_viewController)
        m_viewController->resetTouches();
    if (m_displayLink)
    {
        // The link is stopped before the App is told it is inactive, so no new frame is scheduled
        // after that news.
        m_displayLink->invalidate();
        m_displayLink = nullptr;
    }
    if (App::initialized())
    {
        App::get()->activate(false);
        App::get()->activateAudio(false);
    }
}

void AppController::update()
{
    // A loop pumped inside a frame can fire the link again; that nested frame is dropped, as the
    // game's update is not to be entered twice.
    if (m_insideUpdate)
        return;
    if (!m_displayLink)
        return;
    m_insideUpdate = true;
    try
    {
        std::int64_t const time = now();
        float const step = static_cast<float>(time - m_oldtime);
        // Moved on even when the context is not ready, so skipped frames do not pile up into one
        // large step.
        m_oldtime = time;
        if (m_context->ready())
        {
            // The clock counts microseconds and dt is in seconds, held between 0 and 0.1. A step
            // of 16667 gives about 0.0167, a stall of 2000000 gives 0.1, and a clock that went
            // back gives 0.
            float const dt = std::min(std::max(step * 0.000001f, 0.0f), 0.1f);
            m_context->setTime(m_context->time() + dt);
            m_app->update(dt, m_context, 3);
        }
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("Exception from game: %s\n", e.getMessage().format().c_str());
        // The process ends here, which is why m_insideUpdate need not be reset on the exception
        // paths.
        endProgram();
    }
    catch (...)
    {
        lang::Debug::printf("Unknown exception from game!\n");
        endProgram();
    }
    m_insideUpdate = false;
    // By now m_insideUpdate is false, so the repeated call goes through to teardown() instead of
    // being put off again. It must stay the last step, since it deletes the App and the context.
    if (m_terminationPending)
    {
        m_terminationPending = false;
        applicationWillTerminate();
    }
}

void AppController::present()
{
    if (m_contentView)
        m_contentView->present();
}

bool AppController::isAllowedContextOrientation(int orientation) const
{
    std::vector<gr::Context::OrientationType> const& allowed = m_config.autoOrientations;
    if (std::find(allowed.begin(), allowed.end(), orientation) == allowed.end())
        return false;
    // Being on the game's list is not enough for upside down; the device must accept it too.
    return orientation != gr::Context::ORIENTATION_UPSIDE_DOWN ||
           !detail::refusesUpsideDown(host::Platform::current().device());
}

bool AppController::isAllowedDeviceOrientation(int deviceOrientation) const
{
    // Values outside the four held positions must be refused first, because contextOrientationOf()
    // would turn them into portrait.
    if (deviceOrientation < host::Device::ORIENTATION_PORTRAIT || deviceOrientation > host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT)
        return false;
    return isAllowedContextOrientation(contextOrientationOf(deviceOrientation));
}

int AppController::frameIntervalFor(int framerate)
{
    // The interval counts refreshes of a 60 Hz screen and is rounded down: 60 gives 1, 30 gives 2,
    // and 25 also gives 2. A rate below 1 is kept from dividing and gives 1.
    return framerate < 1 ? 1 : 60 / framerate;
}

gr::Context::OrientationType AppController::contextOrientationOf(int platformOrientation)
{
    return detail::contextOrientationOf(platformOrientation);
}

void AppController::teardown()
{
    // The link goes first so that no frame can start while the parts are being removed.
    if (m_displayLink)
    {
        m_displayLink->invalidate();
        m_displayLink = nullptr;
    }
    // Nothing may call back into the delegate once its context is gone.
    if (m_platform)
    {
        // Another delegate may have taken over since launch, and must not be cut off.
        if (m_platform->accelerometer().delegate() == this)
            m_platform->accelerometer().setDelegate(nullptr);
        if (m_orientationObserver != 0)
        {
            m_platform->device().removeOrientationObserver(m_orientationObserver);
            m_platform->device().endGeneratingDeviceOrientationNotifications();
            m_orientationObserver = 0;
        }
    }
    if (m_context)
        pf::VideoPlayer::setContextOrientationSource(nullptr);
    if (App::initialized() && m_app)
    {
        // The App goes before the context and the OS interface, since it was given both and may
        // use them while it is destroyed.
        App::deleteApp();
        m_app = nullptr;
    }
    if (m_context)
    {
        if (m_viewController)
            m_viewController->setContext(nullptr);
        // The App and the view controller must have let go by now; a reference left elsewhere
        // would keep the context alive past its window.
        ORV_ASSERT(1 == m_context->references());
        m_context = nullptr;
    }
    m_os.reset();
    // The window lets go of the controller before the controller is destroyed.
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_viewController.reset();
    m_contentView = nullptr;
    m_window = nullptr;
    m_platform = nullptr;
}
} // namespace framework
