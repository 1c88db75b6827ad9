/*
 * Drives an application delegate through its life: launch, activation, input and termination. Life
 * cycle calls are posted as run loop tasks, so the delegate hears of them in a later task and not
 * inside the caller's request. dispatch sorts input events to these calls, the key window or the
 * platform's services. The flags m_active, m_terminating and m_terminated decide which requests
 * still count by the time their task runs.
 */
#include <host/Application.h>
#include <host/Accelerometer.h>
#include <host/Window.h>
#include <lang/Assert.h>
#include <utility>

namespace host
{
namespace
{
Application* s_shared = nullptr;

// Steps through the four orientations in a ring. The default closes the ring from landscape home
// left and also starts an unknown orientation at portrait.
int following(int orientation)
{
    switch (orientation)
    {
    case Device::ORIENTATION_PORTRAIT: return Device::ORIENTATION_LANDSCAPE_HOME_RIGHT;
    case Device::ORIENTATION_LANDSCAPE_HOME_RIGHT: return Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN;
    case Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN: return Device::ORIENTATION_LANDSCAPE_HOME_LEFT;
    default: return Device::ORIENTATION_PORTRAIT;
    }
}

// A quarter turn on, past the orientations the interface would not follow (on a phone upside
// down, in the game portrait), so that every turn shows: the same orientation again when it
// follows no other, the plain quarter turn when it follows none.
int nextOrientation(int orientation, ApplicationDelegate const& delegate)
{
    int next = following(orientation);
    // If only landscape is allowed and the device is at home right, the first candidate is upside
    // down; one more step reaches home left. Four refusals lead back to the first candidate, so
    // the loop needs no more turns.
    for (int turns = 0; turns < 4 && !delegate.isAllowedDeviceOrientation(next); ++turns)
        next = following(next);
    return delegate.isAllowedDeviceOrientation(next) ? next : following(orientation);
}
} // namespace

bool ApplicationDelegate::isAllowedDeviceOrientation(int) const
{
    return true;
}

Application::Application(Platform& platform, ApplicationDelegate& delegate)
    : m_platform(&platform), m_delegate(delegate), m_launched(false), m_active(false), m_terminated(false),
      m_terminating(false), m_tasks(&platform.runLoop())
{
    // shared() hands out a single instance, so a second one may not exist beside it.
    ORV_ASSERT(!s_shared);
    s_shared = this;
    m_platform->notifications().setReceiver([this](LocalNotification const& notification) {
        // Notifications that arrive before the launch task has run, or after termination, are
        // dropped.
        if (m_launched && !m_terminated)
            m_delegate.didReceiveLocalNotification(notification);
    });
}

Application::~Application()
{
    // The receiver holds this pointer and must not outlive the object.
    m_platform->notifications().setReceiver(nullptr);
    s_shared = nullptr;
}

Application* Application::shared()
{
    return s_shared;
}

void Application::post(std::function<void()> task)
{
    m_tasks.post([this, task] {
        // Tested when the task runs, so work queued before termination is dropped if its turn
        // comes after it.
        if (!m_terminated)
            task();
    });
}

void Application::launch(LaunchOptions const& options)
{
    post([this, options] {
        // Set before the delegate is called, so a notification delivered during its launch code
        // already gets through.
        m_launched = true;
        bool const handled = m_delegate.didFinishLaunchingWithOptions(options);
        // The URL is opened only if the delegate accepted the launch by returning true.
        if (handled && !options.url.empty())
            m_delegate.openURL(options.url, std::string());
    });
    // Posted after the launch task, so that the delegate finishes launching before it becomes
    // active.
    becomeActive();
}

void Application::openURL(std::string const& url)
{
    post([this, url] { m_delegate.openURL(url, std::string()); });
}

void Application::becomeActive()
{
    post([this] {
        // Repeated requests collapse here: the delegate hears only of real changes, and of none
        // once termination has been asked for.
        if (m_active || m_terminating)
            return;
        m_active = true;
        m_delegate.applicationDidBecomeActive();
    });
}

void Application::resignActive()
{
    post([this] {
        if (!m_active || m_terminating)
            return;
        m_active = false;
        m_delegate.applicationWillResignActive();
    });
}

void Application::terminate()
{
    if (m_terminating)
        return;
    // Set at once and not in the task, so a second call does nothing and activation changes still
    // queued are skipped.
    m_terminating = true;
    post([this] {
        m_active = false;
        m_delegate.applicationWillTerminate();
        // Set only after the delegate has been told. From here on posted tasks do nothing, and the
        // loop is asked to stop.
        m_terminated = true;
        m_platform->runLoop().stop();
    });
}

void Application::dispatch(InputEvent const& event)
{
    if (m_terminated)
        return;
    switch (event.type)
    {
    case InputEvent::TOUCHES:
        // Touches are dropped while the application is inactive or has no key window.
        if (m_active && Window::keyWindow())
            Window::keyWindow()->sendTouches(event.phase, event.touches);
        break;
    // An explicit orientation is applied as given; only ROTATE_NEXT asks the delegate what it
    // allows.
    case InputEvent::ROTATE: m_platform->device().setOrientation(event.orientation); break;
    case InputEvent::ROTATE_NEXT:
        m_platform->device().setOrientation(nextOrientation(m_platform->device().orientation(), m_delegate));
        break;
    case InputEvent::RESIGN_ACTIVE: resignActive(); break;
    case InputEvent::BECOME_ACTIVE: becomeActive(); break;
    case InputEvent::TOGGLE_ACTIVE:
        if (m_active)
            resignActive();
        else
            becomeActive();
        break;
    case InputEvent::QUIT: terminate(); break;
    case InputEvent::ACCELERATE:
        m_platform->accelerometer().report(Accelerometer::Sample{event.sample[0], event.sample[1], event.sample[2]});
        break;
    case InputEvent::ANSWER_ALERT: m_platform->alerts().script(event.text, event.micros); break;
    case InputEvent::LOCATION: m_platform->location().reportPosition(Location::Fix{event.sample[0], event.sample[1]}); break;
    case InputEvent::LOCATION_FAILURE:
        m_platform->location().reportFailure(event.code, event.code == Location::ERROR_DENIED
                                                             ? "The user denied the use of the location service"
                                                             : "The location is unknown");
        break;
    case InputEvent::MOVIE_LENGTH: m_platform->moviePlayer().setPlayMicros(event.micros); break;
    }
}
} // namespace host
