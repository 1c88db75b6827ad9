#ifndef HOST_APPLICATIONDELEGATE_H
#define HOST_APPLICATIONDELEGATE_H

#include <host/Notifications.h>
#include <string>

namespace host
{
/** What the application was launched with. */
struct LaunchOptions
{
    /** A URL that opened the application; empty for none. */
    std::string url;
    /** The local notification the user answered to launch it. */
    bool hasLocalNotification = false;
    LocalNotification localNotification;
};

/** The program's side of the application object: what the platform tells it, on the main thread. */
class ApplicationDelegate
{
public:
    virtual bool didFinishLaunchingWithOptions(LaunchOptions const& options) = 0;
    virtual bool openURL(std::string const& url, std::string const& sourceApplication) = 0;
    virtual void didReceiveLocalNotification(LocalNotification const& notification) = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationWillResignActive() = 0;
    virtual void applicationWillTerminate() = 0;
    /** Whether the interface may follow the device to this Device::Orientation (1 to 4); all by default. */
    virtual bool isAllowedDeviceOrientation(int deviceOrientation) const;

protected:
    // The process entry owns the delegate; the application only borrows it.
    ~ApplicationDelegate() {}
};
} // namespace host

#endif
