/*
 * Schedules and removes local notifications and passes listeners on, with all state held by
 * LocalNotificationsImpl.
 */
#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsImpl.h>

namespace pf
{
LocalNotifications::LocalNotifications() : m_impl(new LocalNotificationsImpl)
{
}

LocalNotifications::~LocalNotifications()
{
}

// The event name identifies the notification, and removeNotification takes the same kind of name.
bool LocalNotifications::addNotificationAfter(std::string const& eventName, float seconds, std::string const& message)
{
    return m_impl->addNotificationAfter(eventName, seconds, message);
}

bool LocalNotifications::removeNotification(std::string const& eventName)
{
    return m_impl->removeNotification(eventName);
}

void LocalNotifications::removeAllNotifications()
{
    m_impl->removeAllNotifications();
}

// The raw pointer goes straight to the implementation; this class neither keeps nor deletes it.
void LocalNotifications::addListener(LocalNotificationsListener* listener)
{
    m_impl->addListener(listener);
}

void LocalNotifications::removeListener(LocalNotificationsListener* listener)
{
    m_impl->removeListener(listener);
}

void LocalNotifications::checkForNotifications()
{
    m_impl->checkForNotifications();
}
} // namespace pf
