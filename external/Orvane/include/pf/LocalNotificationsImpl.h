#ifndef PF_LOCALNOTIFICATIONSIMPL_H
#define PF_LOCALNOTIFICATIONSIMPL_H

#include <pf/LocalNotificationsListener.h>
#include <host/Notifications.h>
#include <lang/Object.h>
#include <string>
#include <vector>

namespace pf
{
/** The platform part of LocalNotifications, and what the shell calls when one arrives. */
class LocalNotificationsImpl : public lang::Object
{
public:
    /** The user-info key that carries the event name. */
    static char const* const EVENT_NAME_KEY;

    bool addNotificationAfter(std::string const& eventName, float seconds, std::string const& message);
    bool removeNotification(std::string const& eventName);
    void removeAllNotifications();
    void addListener(LocalNotificationsListener* listener);
    void removeListener(LocalNotificationsListener* listener);
    void checkForNotifications();

    /** The system version is at least 4.0. */
    static bool isNotificationSupportAvailable();
    /** The notification's event name; false when the notification or its name is missing. */
    static bool getEventName(host::LocalNotification const* notification, std::string& eventName);
    /** Tells every listener, in list order; one removed meanwhile is skipped. */
    static void notifyListeners(std::string const& eventName);

    /** The listeners, borrowed; each at most once. */
    static std::vector<LocalNotificationsListener*> sm_listeners;
};
} // namespace pf

#endif
