/*
 * Checks how IOSOSInterface passes rotation, resolution, update and sleep requests on to the
 * rendering context, the App, the controller and the device. RecordingContext and RecordingApp
 * share one log, which makes the order of calls across the two visible. The screen size and system
 * version come from the installed host::Platform, so a test that changes m_settings must install a
 * new platform before it acts. The context and the App are optional: tests leave out one or the
 * other to see what still happens.
 */
#include "RecordingApp.h"
#include <framework/IOSOSInterface.h>
#include <gr/FakeContext.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <memory>

using framework::App;
using framework::IOSOSInterface;
using gr::Context;

namespace
{
/** Writes the orientation and size changes into the shared log. */
class RecordingContext : public testsupport::FakeContext
{
public:
    // Keeps a reference to the log, which must therefore outlive the context.
    RecordingContext(std::vector<std::string>& log, int width, int height, OrientationType orientation)
        : FakeContext(width, height, orientation), m_log(log)
    {
    }

    // Logs before forwarding to FakeContext, so the entry marks the moment of the call and the
    // context still behaves normally.
    void setOrientation(OrientationType orientation) override
    {
        m_log.push_back("setOrientation " + std::to_string(orientation));
        FakeContext::setOrientation(orientation);
    }
    void reset(int width, int height) override
    {
        m_log.push_back("reset " + std::to_string(width) + "x" + std::to_string(height));
        FakeContext::reset(width, height);
    }

private:
    std::vector<std::string>& m_log;
};

/** The application delegate as the OS interface sees it. */
class FakeController : public IOSOSInterface::Controller
{
public:
    // Holds a reference to the context; while it is empty the OS interface sees no context at all.
    lang::Ptr<Context> context;
    // Set to false by tests to act as an application that is not active.
    bool updateAllowed = true;
    int starts = 0;
    int stops = 0;

    Context* renderContext() const override { return context; }
    bool isUpdateAllowed() const override { return updateAllowed; }
    void startUpdate() override { ++starts; }
    void stopUpdate() override { ++stops; }
};

// Members are destroyed in reverse order: the App goes before the OS interface it was given, and
// the controller drops its context before the log that context writes to.
class IOSOSInterfaceTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    host::Settings m_settings;
    lang::Ptr<host::Platform> m_platform;
    std::vector<std::string> m_log;
    FakeController m_controller;
    IOSOSInterface m_os{&m_controller};
    std::unique_ptr<RecordingApp> m_app;

    // The folders must be set before SetUp() builds the first platform from m_settings.
    IOSOSInterfaceTest()
    {
        m_settings.stateFolder = m_dir.file("state");
        m_settings.documentsFolder = m_dir.file("Documents");
    }

    // The destructor body runs before m_platform is released, so the platform is taken out of its
    // global place while it still exists.
    ~IOSOSInterfaceTest() override { host::Platform::install(nullptr); }

    // Called again by tests that change m_settings, so that a new platform starts from the new
    // values.
    void installPlatform()
    {
        m_platform = new host::Platform(m_settings, new host::VirtualClock());
        host::Platform::install(m_platform);
    }

    void SetUp() override { installPlatform(); }

    // The returned pointer owns nothing: the controller keeps the context alive until it is given
    // another one.
    RecordingContext* makeContext(int width, int height, Context::OrientationType orientation)
    {
        RecordingContext* context = new RecordingContext(m_log, width, height, orientation);
        m_controller.context = context;
        return context;
    }

    // The new App is built before reset() deletes the old one, and two at once are fatal. Callers
    // must therefore empty m_app first if it already holds an App.
    void makeApp() { m_app.reset(new RecordingApp(&m_os, m_log)); }
};

TEST_F(IOSOSInterfaceTest, RotationSetsTheContextThenResetsItToTheScreenThenTellsTheApp)
{
    struct Case
    {
        char const* osVersion;
        float screenWidth;
        float screenHeight;
        float scale;
        Context::OrientationType orientation;
        // The context is reset to the portrait size in pixels, and a landscape orientation then
        // swaps what it reports. At scale 2, 320x480 becomes "reset 640x960" and the context
        // answers 960 by 640; upside down swaps nothing. For the fractional case 333 * 1.5 = 499.5
        // gives 499, and 481 * 1.5 = 721.5 gives 721.
        char const* reset;
        int width;
        int height;
    } const cases[] = {
        {"4.3.3", 320, 480, 2, Context::ORIENTATION_LANDSCAPE_RIGHT, "reset 640x960", 960, 640},
        {"4.0", 320, 480, 2, Context::ORIENTATION_LANDSCAPE_LEFT, "reset 640x960", 960, 640},
        {"5.1", 768, 1024, 1, Context::ORIENTATION_UPSIDE_DOWN, "reset 768x1024", 768, 1024},
        // Before version 4 the screen's points are its pixels.
        {"3.1.3", 320, 480, 2, Context::ORIENTATION_LANDSCAPE_RIGHT, "reset 320x480", 480, 320},
        // Fractional products are truncated.
        {"4.2", 333, 481, 1.5f, Context::ORIENTATION_LANDSCAPE_RIGHT, "reset 499x721", 721, 499},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.osVersion) + ", orientation " + std::to_string(c.orientation));
        m_settings.osVersion = c.osVersion;
        m_settings.screenWidth = c.screenWidth;
        m_settings.screenHeight = c.screenHeight;
        m_settings.screenScale = c.scale;
        installPlatform();
        m_log.clear();
        // Starts small and in portrait, which no case asks for, so each rotation is a real change
        // and a missed reset shows in the size.
        RecordingContext* context = makeContext(10, 20, Context::ORIENTATION_PORTRAIT);
        makeApp();

        m_os.setOrientation(c.orientation);

        // The App comes last, so its hooks already find the context in its new orientation and
        // size.
        std::vector<std::string> const expected = {"setOrientation " + std::to_string(c.orientation), c.reset,
                                                   "resolutionChanged", "orientationChanged"};
        EXPECT_EQ(m_log, expected);
        EXPECT_EQ(context->orientation(), c.orientation);
        EXPECT_EQ(context->width(), c.width);
        EXPECT_EQ(context->height(), c.height);
        EXPECT_EQ(m_os.orientation(), c.orientation);
        // Makes room for the App of the next pass.
        m_app.reset();
    }
}

TEST_F(IOSOSInterfaceTest, TheContextsOwnOrientationIsStoredButChangesNothing)
{
    makeContext(640, 960, Context::ORIENTATION_LANDSCAPE_RIGHT);
    makeApp();

    m_os.setOrientation(Context::ORIENTATION_LANDSCAPE_RIGHT);

    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_os.orientation(), Context::ORIENTATION_LANDSCAPE_RIGHT);
}

TEST_F(IOSOSInterfaceTest, BeforeTheContextExistsOnlyTheAppIsTold)
{
    // No context is made, so the calls below find none in the controller and must still reach the
    // App.
    makeApp();

    m_os.setOrientation(Context::ORIENTATION_LANDSCAPE_LEFT);
    m_os.setResolution(640, 960);

    std::vector<std::string> const expected = {"orientationChanged", "resolutionChanged"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_os.orientation(), Context::ORIENTATION_LANDSCAPE_LEFT);
}

TEST_F(IOSOSInterfaceTest, WithoutAnAppOnlyTheContextChanges)
{
    RecordingContext* context = makeContext(640, 960, Context::ORIENTATION_PORTRAIT);

    m_os.setOrientation(Context::ORIENTATION_LANDSCAPE_LEFT);
    m_os.setResolution(100, 200);

    // Landscape left has the value 3. The first reset comes from the rotation and uses the
    // screen's pixels, the second from setResolution(), whose 100x200 the context then reports as
    // 200 by 100.
    std::vector<std::string> const expected = {"setOrientation 3", "reset 640x960", "reset 100x200"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(context->width(), 200);
    EXPECT_EQ(context->height(), 100);
}

TEST_F(IOSOSInterfaceTest, WithoutAScreenTheContextIsResetToNothing)
{
    // The screen size comes from the platform; with none installed it counts as 0x0, and the
    // rotation still goes through.
    host::Platform::install(nullptr);
    makeContext(640, 960, Context::ORIENTATION_PORTRAIT);

    m_os.setOrientation(Context::ORIENTATION_LANDSCAPE_RIGHT);

    std::vector<std::string> const expected = {"setOrientation 1", "reset 0x0"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(IOSOSInterfaceTest, AStopByTheGameLastsUntilTheGameStarts)
{
    EXPECT_FALSE(m_os.updateStoppedByGame());

    // A stop by the game both sets the flag and reaches the controller.
    m_os.stopUpdate();
    EXPECT_TRUE(m_os.updateStoppedByGame());
    EXPECT_EQ(m_controller.stops, 1);

    // Inactive: the game's start ends its stop, but the loop waits for activation.
    m_controller.updateAllowed = false;
    m_os.startUpdate();
    EXPECT_FALSE(m_os.updateStoppedByGame());
    EXPECT_EQ(m_controller.starts, 0);

    // The same stop and start again, now with updates allowed: this start does reach the
    // controller, so starts goes from 0 to 1.
    m_os.stopUpdate();
    m_controller.updateAllowed = true;
    m_os.startUpdate();
    EXPECT_FALSE(m_os.updateStoppedByGame());
    EXPECT_EQ(m_controller.starts, 1);
    EXPECT_EQ(m_controller.stops, 2);
}

TEST_F(IOSOSInterfaceTest, SleepIsAllowedThroughTheIdleTimer)
{
    // The device's switch has the opposite sense: allowing sleep means the idle timer is not
    // disabled.
    host::Device const& device = m_platform->device();
    EXPECT_FALSE(device.idleTimerDisabled());
    m_os.allowSleep(false);
    EXPECT_TRUE(device.idleTimerDisabled());
    m_os.allowSleep(true);
    EXPECT_FALSE(device.idleTimerDisabled());
}

TEST_F(IOSOSInterfaceTest, StartsWithAnEmptyDataPathAndPortrait)
{
    EXPECT_EQ(m_os.getDefaultDataPath(), "");
    EXPECT_EQ(m_os.orientation(), Context::ORIENTATION_PORTRAIT);
    makeApp();
    m_app->setDataPath("data_iphone");
    // The empty default path adds no leading slash, so the result stays relative.
    EXPECT_EQ(m_app->path("bundleIndex.idx"), "data_iphone/bundleIndex.idx");
}
} // namespace
