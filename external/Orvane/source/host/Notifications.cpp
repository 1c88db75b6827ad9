/*
 * Keeps pending local notifications, each with a run loop task that fires it at its date.
 * schedule() adds an entry, and cancelling or firing takes it out, so m_entries holds those still
 * waiting. Ids count up from 1 and aren't reused.
 */
#include <host/Notifications.h>
#include <cstdlib>

namespace host
{
char const* const Notifications::DEFAULT_SOUND = "default";

Notifications::Notifications(RunLoop& loop) : m_loop(&loop), m_lastId(0), m_badge(0)
{
}

Notifications::~Notifications()
{
    // The tasks capture this and mustn't outlive it.
    cancelAll();
}

Notifications::NotificationId Notifications::schedule(LocalNotification const& notification)
{
    NotificationId const id = ++m_lastId;
    RunLoop::TaskId const task = m_loop->postAt(notification.fireDate, [this, id] { fire(id); });
    m_entries.emplace(id, Entry{notification, task});
    return id;
}

std::vector<Notifications::Scheduled> Notifications::scheduled() const
{
    std::vector<Scheduled> list;
    for (auto const& entry : m_entries)
        list.push_back(Scheduled{entry.first, entry.second.notification});
    return list;
}

bool Notifications::cancel(NotificationId id)
{
    auto const found = m_entries.find(id);
    if (found == m_entries.end())
        return false;
    m_loop->cancel(found->second.task);
    m_entries.erase(found);
    return true;
}

void Notifications::cancelAll()
{
    for (auto const& entry : m_entries)
        m_loop->cancel(entry.second.task);
    m_entries.clear();
}

void Notifications::setReceiver(std::function<void(LocalNotification const&)> receiver)
{
    m_receiver = std::move(receiver);
}

void Notifications::fire(NotificationId id)
{
    auto const found = m_entries.find(id);
    if (found == m_entries.end())
        return;
    // Copied and erased before the receiver runs, so the receiver may schedule or cancel others,
    // and cancelling this one gives false.
    LocalNotification const notification = found->second.notification;
    m_entries.erase(found);
    // Zero or less leaves the badge as it is.
    if (notification.badgeNumber > 0)
        m_badge = notification.badgeNumber;
    if (m_receiver)
        m_receiver(notification);
}

std::string Notifications::defaultTimeZone()
{
    char const* tz = std::getenv("TZ");
    // An unset and an empty TZ both give "localtime".
    return tz && *tz ? tz : "localtime";
}
} // namespace host
