#ifndef PF_LOCALNOTIFICATIONS_H
#define PF_LOCALNOTIFICATIONS_H

#include <pf/LocalNotificationsListener.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace pf
{
class LocalNotificationsImpl;

/** Notifications the platform shows later, each under an event name that comes back to the listeners. */
class LocalNotifications : public lang::Object
{
public:
    LocalNotifications();
    ~LocalNotifications() override;

    /**
     * Schedules the message to fire seconds from now under the event name, replacing the first
     * one scheduled under that name. False when notifications are not supported or the user
     * default "notifications" is stored and false. It sounds only when "notificationsSound" is
     * true.
     */
    bool addNotificationAfter(std::string const& eventName, float seconds, std::string const& message);
    /** Cancels the first scheduled under the event name; false when none is (or unsupported). */
    bool removeNotification(std::string const& eventName);
    void removeAllNotifications();

    /** Adds the listener (borrowed) to the process-wide list unless it is already there. */
    void addListener(LocalNotificationsListener* listener);
    /** Removes every occurrence of the listener. */
    void removeListener(LocalNotificationsListener* listener);
    /** Nothing here: notifications arrive through the run loop. */
    void checkForNotifications();

private:
    lang::Ptr<LocalNotificationsImpl> m_impl;
};
} // namespace pf

#endif
