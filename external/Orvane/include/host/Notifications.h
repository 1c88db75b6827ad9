#ifndef HOST_NOTIFICATIONS_H
#define HOST_NOTIFICATIONS_H

#include <host/RunLoop.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host
{
/** One local notification, as the program builds it. */
struct LocalNotification
{
    /** Microseconds on the run loop's clock. */
    int64_t fireDate = 0;
    std::string timeZone;
    std::string alertBody;
    /** Empty: no action button. */
    std::string alertAction;
    /** Empty: silent; Notifications::DEFAULT_SOUND for the default sound. */
    std::string soundName;
    int badgeNumber = 0;
    std::map<std::string, std::string> userInfo;
};

/**
 * The application's schedule of local notifications and its icon badge. A notification fires
 * through the run loop at its date: it leaves the schedule, sets the icon badge to its number
 * when that is above 0, and goes to the receiver (the running application).
 */
class Notifications : public lang::Object
{
public:
    typedef uint64_t NotificationId;

    static char const* const DEFAULT_SOUND;

    struct Scheduled
    {
        NotificationId id;
        LocalNotification notification;
    };

    explicit Notifications(RunLoop& loop);
    ~Notifications() override;

    NotificationId schedule(LocalNotification const& notification);
    /** Oldest first. */
    std::vector<Scheduled> scheduled() const;
    bool cancel(NotificationId id);
    void cancelAll();

    void setReceiver(std::function<void(LocalNotification const&)> receiver);

    int badgeNumber() const { return m_badge; }
    void setBadgeNumber(int badge) { m_badge = badge; }

    /** The zone named by TZ, else "localtime". */
    static std::string defaultTimeZone();

private:
    struct Entry
    {
        LocalNotification notification;
        RunLoop::TaskId task;
    };

    lang::Ptr<RunLoop> m_loop;
    std::map<NotificationId, Entry> m_entries;
    std::function<void(LocalNotification const&)> m_receiver;
    NotificationId m_lastId;
    int m_badge;

    void fire(NotificationId id);
};
} // namespace host

#endif
