/*
 * Schedules notifications through the facade and inspects what the platform then holds, including
 * how the user defaults and the system version limit it. The event name travels in the
 * notification's user info, and it is the key for replacing, removing and reporting a
 * notification. Listeners sit in one list for the whole process, which each facade changes and
 * notifyListeners walks. The last test joins both halves: a notification fires in the run loop,
 * the receiver reads its name, and the listeners hear it.
 */
#include "PlatformFixture.h"
#include <pf/LocalNotifications.h>
#include <pf/LocalNotificationsImpl.h>

using pf::LocalNotificationsImpl;

namespace
{
class Listener : public pf::LocalNotificationsListener
{
public:
    // Several listeners may share one log, which shows the order in which they were told. It is
    // not owned and must outlive them.
    std::vector<std::string>* m_log;
    std::string m_name;
    Listener(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void notificationReceived(std::string const& eventName) override { m_log->push_back(m_name + ":" + eventName); }
};

class NotificationsFixture : public PlatformFixture
{
protected:
    lang::Ptr<pf::LocalNotifications> notifications()
    {
        platform();
        return new pf::LocalNotifications;
    }
    // Returns a copy of the list, so a test must call it again after a change.
    std::vector<host::Notifications::Scheduled> scheduled() { return platform().notifications().scheduled(); }
};

TEST_F(NotificationsFixture, AScheduledNotificationCarriesWhatTheGameGave)
{
    lang::Ptr<pf::LocalNotifications> n = notifications();
    int64_t const now = m_clock->now();
    EXPECT_TRUE(n->addNotificationAfter("energyFull", 90.5f, "Your energy is full"));
    std::vector<host::Notifications::Scheduled> const list = scheduled();
    ASSERT_EQ(list.size(), 1u);
    host::LocalNotification const& ln = list[0].notification;
    // The delay is given in seconds and the date in microseconds: 90.5 becomes 90500000.
    EXPECT_EQ(ln.fireDate, now + 90500000);
    EXPECT_EQ(ln.alertBody, "Your energy is full");
    EXPECT_EQ(ln.alertAction, "");
    EXPECT_EQ(ln.badgeNumber, 1);
    EXPECT_EQ(ln.userInfo, (std::map<std::string, std::string>{{"eventName", "energyFull"}}));
    EXPECT_EQ(ln.timeZone, host::Notifications::defaultTimeZone());
}

TEST_F(NotificationsFixture, TheSameNameReplacesTheEarlierOne)
{
    lang::Ptr<pf::LocalNotifications> n = notifications();
    int64_t const now = m_clock->now();
    EXPECT_TRUE(n->addNotificationAfter("a", 10, "first"));
    EXPECT_TRUE(n->addNotificationAfter("b", 20, "other"));
    EXPECT_TRUE(n->addNotificationAfter("a", 30, "second"));
    std::vector<host::Notifications::Scheduled> const list = scheduled();
    // Adding \"a\" again cancels the first one instead of leaving both, and the new delay counts
    // from the present time, so 30 s and not 10 s applies.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].notification.alertBody, "other");
    EXPECT_EQ(list[1].notification.alertBody, "second");
    EXPECT_EQ(list[1].notification.fireDate, now + 30000000);
}

TEST_F(NotificationsFixture, TheUserSettingsDecideOnSchedulingAndSound)
{
    // Notifications count as allowed unless the key is set to false, whereas sound needs its key
    // to be true. The text \"YES\" is accepted as true, and a sound setting has no effect when
    // notifications are off.
    struct Case
    {
        char const* defaults;
        bool scheduled;
        bool sound;
    } const cases[] = {
        {"", true, false},
        {"notifications = true\n", true, false},
        {"notifications = false\n", false, false},
        {"notifications = false\nnotificationsSound = true\n", false, false},
        {"notificationsSound = true\n", true, true},
        {"notificationsSound = false\n", true, false},
        {"notifications = true\nnotificationsSound = \"YES\"\n", true, true},
    };
    lang::Ptr<pf::LocalNotifications> n = notifications();
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.defaults);
        // Clears the previous row's notification, without which a row that expects an empty list
        // would still find it. The defaults are then read afresh by each add, through the same
        // facade.
        n->removeAllNotifications();
        writeDefaults(c.defaults);
        EXPECT_EQ(n->addNotificationAfter("e", 5, "m"), c.scheduled);
        std::vector<host::Notifications::Scheduled> const list = scheduled();
        ASSERT_EQ(list.size(), c.scheduled ? 1u : 0u);
        if (c.scheduled)
        {
            EXPECT_EQ(list[0].notification.soundName, c.sound ? host::Notifications::DEFAULT_SOUND : "");
        }
    }
}

TEST_F(NotificationsFixture, RemovingByNameCancelsOnlyThatOne)
{
    lang::Ptr<pf::LocalNotifications> n = notifications();
    n->addNotificationAfter("a", 10, "x");
    n->addNotificationAfter("b", 10, "y");
    // Scheduled directly on the platform with no user info, like a notification that did not come
    // from the facade. It must survive removal by name, even by an empty name, but not
    // removeAllNotifications.
    host::LocalNotification nameless;
    nameless.fireDate = m_clock->now() + 5;
    platform().notifications().schedule(nameless);

    EXPECT_FALSE(n->removeNotification("c"));
    EXPECT_FALSE(n->removeNotification("")) << "a notification without a name never matches";
    EXPECT_EQ(scheduled().size(), 3u);
    EXPECT_TRUE(n->removeNotification("a"));
    EXPECT_FALSE(n->removeNotification("a"));
    ASSERT_EQ(scheduled().size(), 2u);
    n->removeAllNotifications();
    EXPECT_TRUE(scheduled().empty());
}

TEST_F(NotificationsFixture, BelowVersionFourNothingIsSupported)
{
    m_settings.osVersion = "3.1.3";
    restart();
    lang::Ptr<pf::LocalNotifications> n = notifications();
    EXPECT_FALSE(LocalNotificationsImpl::isNotificationSupportAvailable());
    EXPECT_FALSE(n->addNotificationAfter("a", 1, "x"));
    host::LocalNotification other;
    other.userInfo["eventName"] = "a";
    other.fireDate = m_clock->now() + 1000000;
    // The facade cannot schedule anything at this version, so the platform is given a notification
    // directly. Its name matches, which shows that the removals do nothing here rather than
    // failing to find it.
    platform().notifications().schedule(other);
    EXPECT_FALSE(n->removeNotification("a"));
    n->removeAllNotifications();
    EXPECT_EQ(scheduled().size(), 1u);
}

TEST_F(NotificationsFixture, ListenersAreAddedOnceAndRemovedEverywhere)
{
    std::vector<std::string> log;
    Listener first(&log, "first"), second(&log, "second");
    lang::Ptr<pf::LocalNotifications> n = notifications();
    n->addListener(&first);
    n->addListener(&second);
    // Adding a listener a second time neither duplicates it nor moves it, so first is told once
    // and still ahead of second.
    n->addListener(&first);
    LocalNotificationsImpl::notifyListeners("e1");
    EXPECT_EQ(log, (std::vector<std::string>{"first:e1", "second:e1"}));
    // The list is the process's: another facade sees the same listeners.
    lang::Ptr<pf::LocalNotifications> other = notifications();
    other->removeListener(&first);
    log.clear();
    LocalNotificationsImpl::notifyListeners("e2");
    EXPECT_EQ(log, std::vector<std::string>{"second:e2"});
    n->removeListener(&second);
    // Removing a listener that is no longer in the list is harmless.
    n->removeListener(&second);
    EXPECT_TRUE(LocalNotificationsImpl::sm_listeners.empty());
}

TEST_F(NotificationsFixture, AListenerRemovedWhileOthersAreToldIsSkipped)
{
    std::vector<std::string> log;
    Listener last(&log, "last");
    struct Remover : pf::LocalNotificationsListener
    {
        pf::LocalNotifications* m_n;
        pf::LocalNotificationsListener* m_other;
        // Changes the list while notifyListeners is walking it.
        void notificationReceived(std::string const&) override { m_n->removeListener(m_other); }
    };
    lang::Ptr<pf::LocalNotifications> n = notifications();
    Remover remover;
    remover.m_n = n;
    remover.m_other = &last;
    // The remover must be added before last; in the opposite order last would be told before it
    // could be removed.
    n->addListener(&remover);
    n->addListener(&last);
    LocalNotificationsImpl::notifyListeners("e");
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationsFixture, AFiredNotificationReachesTheListenersThroughTheRunLoop)
{
    std::vector<std::string> log;
    Listener listener(&log, "game");
    lang::Ptr<pf::LocalNotifications> n = notifications();
    n->addListener(&listener);
    // What the shell does when one arrives.
    host::Notifications& platformNotifications = platform().notifications();
    platformNotifications.setReceiver([&](host::LocalNotification const& arrived) {
        // The badge is lowered only when it is above zero, so it cannot become negative.
        if (platformNotifications.badgeNumber() > 0)
            platformNotifications.setBadgeNumber(platformNotifications.badgeNumber() - 1);
        std::string name;
        // Only a notification with a name is passed on to the listeners; for others the call
        // returns false and nothing is told.
        if (LocalNotificationsImpl::getEventName(&arrived, name))
            LocalNotificationsImpl::notifyListeners(name);
    });
    n->addNotificationAfter("later", 60, "m");
    n->addNotificationAfter("sooner", 30, "m");
    int badgeWhenTold = -1;
    // Posted after the notification and due at the same 30 s, so it sees the badge after the
    // receiver has lowered it. The starting value -1 would show that it did not run.
    loop().postAfter(30000000, [&] { badgeWhenTold = platformNotifications.badgeNumber(); });
    // 45 s lies between the two delays of 30 and 60, so just the sooner one fires, although it was
    // added last.
    loop().runUntil(m_clock->now() + 45000000);
    EXPECT_EQ(log, std::vector<std::string>{"game:sooner"});
    EXPECT_EQ(badgeWhenTold, 0);
    loop().run();
    EXPECT_EQ(log, (std::vector<std::string>{"game:sooner", "game:later"}));
    EXPECT_TRUE(scheduled().empty());

    // A null notification and one without a name both return false, and the caller's string keeps
    // its old value.
    std::string name = "kept";
    EXPECT_FALSE(LocalNotificationsImpl::getEventName(nullptr, name));
    host::LocalNotification const nameless;
    EXPECT_FALSE(LocalNotificationsImpl::getEventName(&nameless, name));
    EXPECT_EQ(name, "kept");
}
} // namespace
