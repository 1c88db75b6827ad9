/*
 * Checks how a device reports turns to its observers and from which system version it answers the
 * idiom question. Setting an orientation stores it at once, but observers hear of it in a later
 * pass of the run loop, and only if notifications were switched on when it was set. The observers
 * append to one shared log, so its text shows who was told, in which order and with what value.
 */
#include <host/Device.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <string>

using host::Device;

namespace
{
class OrientationTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(new host::VirtualClock(0));
    lang::Ptr<Device> m_device;
    std::string m_log;

    OrientationTest()
    {
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        // Made in the body because the settings need a path from m_dir first.
        m_device = new Device(settings, m_loop);
    }
};

TEST_F(OrientationTest, TurnsReachObserversThroughTheLoopOnlyWhileNotificationsFlow)
{
    // The letter tells the observers apart and the number is the orientation they were given.
    Device::ObserverId const first = m_device->addOrientationObserver([this](int o) { m_log += "a" + std::to_string(o) + " "; });
    m_device->addOrientationObserver([this](int o) { m_log += "b" + std::to_string(o) + " "; });

    // The value is kept although nobody is told, as the check of orientation() below shows.
    m_device->setOrientation(Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
    m_loop->runOnce();
    EXPECT_EQ(m_log, "") << "notifications are off";
    EXPECT_EQ(m_device->orientation(), Device::ORIENTATION_LANDSCAPE_HOME_LEFT);

    m_device->beginGeneratingDeviceOrientationNotifications();
    m_device->setOrientation(Device::ORIENTATION_PORTRAIT);
    EXPECT_EQ(m_log, "") << "delivered inside the call";
    m_loop->runOnce();
    EXPECT_EQ(m_log, "a1 b1 ");

    // The same value again is no turn; a removed observer is not told.
    m_device->setOrientation(Device::ORIENTATION_PORTRAIT);
    m_device->setOrientation(Device::ORIENTATION_FACE_UP);
    // Removed after the turn was queued but before it is delivered. Observers are therefore looked
    // up at delivery, and b alone hears the 5.
    m_device->removeOrientationObserver(first);
    m_loop->runOnce();
    EXPECT_EQ(m_log, "a1 b1 b5 ");

    // Begin and end nest.
    m_device->beginGeneratingDeviceOrientationNotifications();
    // The count of begins goes 1, 2, 1, 0 over this test, so the first end leaves notifications
    // on.
    m_device->endGeneratingDeviceOrientationNotifications();
    EXPECT_TRUE(m_device->isGeneratingDeviceOrientationNotifications());
    m_device->endGeneratingDeviceOrientationNotifications();
    EXPECT_FALSE(m_device->isGeneratingDeviceOrientationNotifications());
}

TEST_F(OrientationTest, AnObserverMayRemoveAnotherWhileBeingTold)
{
    // Captured by reference, because the identifier is known only once the second observer has
    // been added, after the first lambda is made.
    Device::ObserverId second = 0;
    m_device->addOrientationObserver([&](int) {
        m_log += "a ";
        m_device->removeOrientationObserver(second);
    });
    second = m_device->addOrientationObserver([&](int) { m_log += "b "; });
    m_device->beginGeneratingDeviceOrientationNotifications();
    m_device->setOrientation(Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    m_loop->runOnce();
    EXPECT_EQ(m_log, "a ");
}

TEST_F(OrientationTest, AQueuedTurnDiesWithTheDevice)
{
    m_device->addOrientationObserver([this](int) { m_log += "told "; });
    m_device->beginGeneratingDeviceOrientationNotifications();
    m_device->setOrientation(Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    // Drops the fixture's reference, which destroys the device. Its queued task must go with it,
    // or the loop would call into a device that is gone.
    m_device = nullptr;
    EXPECT_EQ(m_loop->pending(), 0u);
    m_loop->runOnce();
    EXPECT_EQ(m_log, "");
}

TEST_F(OrientationTest, TheIdiomIsAnsweredFromVersionThreeTwo)
{
    struct Case
    {
        char const* version;
        host::Settings::Idiom idiom;
        bool answers;
    } const cases[] = {
        {"3.1.3", host::Settings::IDIOM_PHONE, false},
        {"3.2", host::Settings::IDIOM_PAD, true},
        {"4.3.3", host::Settings::IDIOM_PHONE, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.version);
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        settings.osVersion = c.version;
        settings.idiom = c.idiom;
        lang::Ptr<Device> device = new Device(settings);
        EXPECT_EQ(device->answersUserInterfaceIdiom(), c.answers);
        // The idiom can be read on every version here; answersUserInterfaceIdiom alone tells
        // whether the system would answer, as 3.1.3 shows.
        EXPECT_EQ(device->userInterfaceIdiom(), c.idiom);
    }
}
} // namespace
