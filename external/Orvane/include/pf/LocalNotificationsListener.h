#ifndef PF_LOCALNOTIFICATIONSLISTENER_H
#define PF_LOCALNOTIFICATIONSLISTENER_H

#include <string>

namespace pf
{
/** Told the event name of a local notification that arrived while the program runs. */
class LocalNotificationsListener
{
public:
    virtual ~LocalNotificationsListener() {}
    virtual void notificationReceived(std::string const& eventName) = 0;
};
} // namespace pf

#endif
