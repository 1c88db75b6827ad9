#ifndef HOST_APPLICATION_H
#define HOST_APPLICATION_H

#include <host/ApplicationDelegate.h>
#include <host/InputEvent.h>
#include <host/Platform.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace host
{
/**
 * The shared application object: it tells its delegate of launch, activation, URLs, local
 * notifications and termination, each through the run loop, and hands the user's input to the
 * key window, the device and the accelerometer. One exists at a time; what it queued and has not
 * delivered goes with it.
 */
class Application : public lang::Object
{
public:
    /** delegate is borrowed and outlives the application. */
    Application(Platform& platform, ApplicationDelegate& delegate);
    ~Application() override;

    /** The application that exists, or null. */
    static Application* shared();
    ApplicationDelegate& delegate() const { return m_delegate; }
    Platform& platform() const { return *m_platform; }

    /**
     * Queues the launch: didFinishLaunchingWithOptions, then the options' URL (when the delegate
     * answered yes), then becoming active.
     */
    void launch(LaunchOptions const& options);
    /** Queues each; nothing happens when already in that state, or after termination. */
    void openURL(std::string const& url);
    void becomeActive();
    void resignActive();
    /** Queues applicationWillTerminate, after which the run loop stops. */
    void terminate();

    bool isActive() const { return m_active; }
    bool isTerminated() const { return m_terminated; }

    /**
     * Acts on one input event at once: touches go to the key window while the application is
     * active, turns to the device, samples to the accelerometer, alert answers, positions and
     * movie lengths to the platform's services; the rest as the calls above.
     */
    void dispatch(InputEvent const& event);

private:
    lang::Ptr<Platform> m_platform;
    ApplicationDelegate& m_delegate;
    bool m_launched;
    bool m_active;
    bool m_terminated;
    bool m_terminating;
    detail::PostedTasks m_tasks;

    void post(std::function<void()> task);
};
} // namespace host

#endif
