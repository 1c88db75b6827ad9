/*
 * Schedules and cancels local notifications that are identified by an event name stored in their
 * user info. Adding and removing both search the platform's scheduled list for that name, so no
 * table of pending notifications is kept here. The name can be read back from a notification with
 * getEventName and passed to notifyListeners, which tells the listeners in the shared static list.
 * Scheduling, removing and cancelling do nothing when notification support is missing.
 */
#include <pf/LocalNotificationsImpl.h>
#include <pf/AppSettings.h>
#include <host/Platform.h>
#include <lang/Ptr.h>
#include <algorithm>
#include <cmath>

namespace pf
{
// Written by addNotificationAfter and read by getEventName; with another key, notifications
// already scheduled under this one could no longer be found.
char const* const LocalNotificationsImpl::EVENT_NAME_KEY = "eventName";
std::vector<LocalNotificationsListener*> LocalNotificationsImpl::sm_listeners;

namespace
{
// The scheduled notification of this application under the event name that comes first.
bool findFirst(host::Notifications const& notifications, std::string const& eventName, host::Notifications::NotificationId& id)
{
    for (host::Notifications::Scheduled const& entry : notifications.scheduled())
    {
        std::string name;
        // Entries without an event name are passed over, so they do not match even an empty name.
        if (LocalNotificationsImpl::getEventName(&entry.notification, name) && name == eventName)
        {
            id = entry.id;
            return true;
        }
    }
    return false;
}

int64_t microsFromSeconds(float seconds)
{
    // A NaN counts as no delay, because converting it to an integer is undefined. A delay of 1.5
    // gives 1500000.
    double const micros = std::isnan(seconds) ? 0.0 : static_cast<double>(seconds) * 1e6;
    double const limit = 1e17; // thousands of years, far from overflowing the clock
    return static_cast<int64_t>(std::max(-limit, std::min(limit, micros)));
}
} // namespace

bool LocalNotificationsImpl::isNotificationSupportAvailable()
{
    return host::Platform::current().device().systemVersionNumber() >= 4.0;
}

bool LocalNotificationsImpl::getEventName(host::LocalNotification const* notification, std::string& eventName)
{
    if (!notification)
        return false;
    auto const found = notification->userInfo.find(EVENT_NAME_KEY);
    if (found == notification->userInfo.end())
        return false;
    eventName = found->second;
    return true;
}

void LocalNotificationsImpl::notifyListeners(std::string const& eventName)
{
    // A listener may remove itself or another one while it is told.
    std::vector<LocalNotificationsListener*> const listeners = sm_listeners;
    // The loop runs over the copy, so a listener added during the round is first told of the next
    // event.
    for (LocalNotificationsListener* listener : listeners)
        if (std::find(sm_listeners.begin(), sm_listeners.end(), listener) != sm_listeners.end())
            listener->notificationReceived(eventName);
}

bool LocalNotificationsImpl::addNotificationAfter(std::string const& eventName, float seconds, std::string const& message)
{
    if (!isNotificationSupportAvailable())
        return false;
    lang::Ptr<AppSettings> settings = new AppSettings;
    // Only a stored false blocks scheduling; a setting that is not stored as a boolean counts as
    // allowed.
    if (settings->isBoolean("notifications") && !settings->getBoolean("notifications"))
        return false;
    host::Platform& platform = host::Platform::current();
    host::Notifications& notifications = platform.notifications();
    int64_t const fireDate = platform.runLoop().now() + microsFromSeconds(seconds);
    host::Notifications::NotificationId old;
    // An earlier notification of the same event is replaced; only the first match is cancelled.
    if (findFirst(notifications, eventName, old))
        notifications.cancel(old);
    host::LocalNotification notification;
    notification.fireDate = fireDate;
    notification.timeZone = host::Notifications::defaultTimeZone();
    notification.alertBody = message;
    if (settings->getBoolean("notificationsSound"))
        notification.soundName = host::Notifications::DEFAULT_SOUND;
    notification.badgeNumber = 1;
    notification.userInfo[EVENT_NAME_KEY] = eventName;
    notifications.schedule(notification);
    return true;
}

bool LocalNotificationsImpl::removeNotification(std::string const& eventName)
{
    if (!isNotificationSupportAvailable())
        return false;
    host::Notifications& notifications = host::Platform::current().notifications();
    host::Notifications::NotificationId id;
    if (!findFirst(notifications, eventName, id))
        return false;
    notifications.cancel(id);
    return true;
}

void LocalNotificationsImpl::removeAllNotifications()
{
    if (isNotificationSupportAvailable())
        host::Platform::current().notifications().cancelAll();
}

void LocalNotificationsImpl::addListener(LocalNotificationsListener* listener)
{
    // A second registration is ignored, so a listener is told once per event and one removal is
    // enough.
    if (std::find(sm_listeners.begin(), sm_listeners.end(), listener) == sm_listeners.end())
        sm_listeners.push_back(listener);
}

void LocalNotificationsImpl::removeListener(LocalNotificationsListener* listener)
{
    sm_listeners.erase(std::remove(sm_listeners.begin(), sm_listeners.end(), listener), sm_listeners.end());
}

void LocalNotificationsImpl::checkForNotifications()
{
}
} // namespace pf
