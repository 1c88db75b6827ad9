/*
 * Checks how the shell turns the on-screen interface and the render context when the virtual
 * device turns, for different lists of allowed orientations, idioms and system versions. Tests
 * relaunch the application with their own list through launchWith(), turn the device by an input
 * event or by setting its orientation, and let settle() drain the run loop before they compare
 * device, window and context. Window and context are checked apart because they follow different
 * rules: with an empty list the interface still turns between the landscapes while the context
 * stays as it was launched.
 */
#include "ShellFixture.h"
#include <framework/IOSOSInterface.h>
#include <framework/MyEAGLViewController.h>

using framework::App;
using framework::AppController;
using gr::Context;
using host::Device;

namespace
{
class RotationTest : public ShellFixture
{
protected:
    // Relaunches with the given list. The configure hook is set before launch() so that the new
    // application is configured with it, and it captures the list by copy, so it does not depend
    // on the caller's vector.
    void launchWith(std::vector<Context::OrientationType> const& allowed)
    {
        g_hooks.configure = [allowed](App::Configuration& config, framework::OSInterface&) {
            config.renderer = {Context::PLATFORM_GLES2};
            config.autoOrientations = allowed;
        };
        // The application goes before the controller, since start() made it with a reference to
        // that controller. Both go before the log is cleared, so that nothing their teardown
        // writes shows up in the new run.
        m_application = nullptr;
        m_controller.reset();
        m_log.clear();
        launch();
    }
};

typedef std::vector<Context::OrientationType> List;
List const NONE = {};
// The launch checks below expect the first entry of a list as the starting orientation: landscape
// right for this one, portrait for ALL.
List const GAME = {Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_LANDSCAPE_LEFT};
List const ALL = {Context::ORIENTATION_PORTRAIT, Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_UPSIDE_DOWN,
                  Context::ORIENTATION_LANDSCAPE_LEFT};

// Each ROTATE_NEXT steps the device on and skips what the list or the idiom refuses. With all four
// listed, a phone goes from portrait to landscape right, landscape left and back to portrait,
// missing upside down, while a pad stops at all four.
TEST_F(RotationTest, TheDeviceStartsAsTheInterfaceAndEachTurnShows)
{
    // Turning on from an unknown orientation, or to one the game refuses, would show nothing.
    struct Case
    {
        char const* what;
        host::Settings::Idiom idiom;
        List allowed;
        int start;
        std::vector<int> turns; // the device after each turn
    } const cases[] = {
        {"the game", host::Settings::IDIOM_PHONE, GAME, Device::ORIENTATION_LANDSCAPE_HOME_RIGHT,
         {Device::ORIENTATION_LANDSCAPE_HOME_LEFT, Device::ORIENTATION_LANDSCAPE_HOME_RIGHT}},
        {"all on a phone", host::Settings::IDIOM_PHONE, ALL, Device::ORIENTATION_PORTRAIT,
         {Device::ORIENTATION_LANDSCAPE_HOME_RIGHT, Device::ORIENTATION_LANDSCAPE_HOME_LEFT, Device::ORIENTATION_PORTRAIT}},
        {"all on a pad", host::Settings::IDIOM_PAD, ALL, Device::ORIENTATION_PORTRAIT,
         {Device::ORIENTATION_LANDSCAPE_HOME_RIGHT, Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN,
          Device::ORIENTATION_LANDSCAPE_HOME_LEFT, Device::ORIENTATION_PORTRAIT}},
        // Nowhere else to turn to: the device stays.
        {"portrait only", host::Settings::IDIOM_PHONE, {Context::ORIENTATION_PORTRAIT}, Device::ORIENTATION_PORTRAIT,
         {Device::ORIENTATION_PORTRAIT}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_settings.idiom = c.idiom;
        launchWith(c.allowed);
        // Fetched anew for each case, as start() replaces the platform and with it the device.
        host::Device& device = m_platform->device();
        EXPECT_EQ(device.orientation(), c.start);
        EXPECT_EQ(static_cast<int>(m_context->orientation()), static_cast<int>(AppController::contextOrientationOf(c.start)));
        for (int turned : c.turns)
        {
            host::InputEvent next;
            next.type = host::InputEvent::ROTATE_NEXT;
            m_application->dispatch(next);
            settle();
            EXPECT_EQ(device.orientation(), turned);
            // The context follows only the turns the delegate allows, so it is compared just for
            // those.
            if (m_controller->isAllowedDeviceOrientation(turned))
            {
                EXPECT_EQ(m_context->orientation(), AppController::contextOrientationOf(turned)) << turned;
            }
        }
    }
}

// Platform values 1 to 4 are the real orientations. Unknown (0), face up (5), face down (6) and a
// value outside the range such as -1 fall back to portrait.
TEST_F(RotationTest, PlatformOrientationsMapToTheContexts)
{
    int const platform[] = {0, 1, 2, 3, 4, 5, 6, -1};
    // Entry i belongs to platform[i], so both arrays must keep the same length and order: platform
    // value 3 sits with landscape right, 4 with landscape left.
    Context::OrientationType const expected[] = {
        Context::ORIENTATION_PORTRAIT,       Context::ORIENTATION_PORTRAIT,      Context::ORIENTATION_UPSIDE_DOWN,
        Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_LANDSCAPE_LEFT, Context::ORIENTATION_PORTRAIT,
        Context::ORIENTATION_PORTRAIT,       Context::ORIENTATION_PORTRAIT};
    for (size_t i = 0; i < sizeof(platform) / sizeof(platform[0]); ++i)
        EXPECT_EQ(AppController::contextOrientationOf(platform[i]), expected[i]) << "platform value " << platform[i];
}

// Two answers are checked: that of a view controller made on its own, and that of the launched
// delegate. In this table they differ only where the list is empty. Upside down is refused on a
// phone even when it is listed.
TEST_F(RotationTest, TheInterfaceAndTheContextTurnByTheirTablesPerIdiom)
{
    struct Case
    {
        char const* osVersion;
        host::Settings::Idiom idiom;
        List allowed;
        // For the platform values 1 to 4: the view controller's answer, and the delegate's.
        bool interface[4];
        bool context[4];
    } const cases[] = {
        // Nothing listed: the interface rotates between the landscapes, the context never.
        {"4.3.3", host::Settings::IDIOM_PHONE, NONE, {false, false, true, true}, {false, false, false, false}},
        {"4.3.3", host::Settings::IDIOM_PAD, NONE, {false, false, true, true}, {false, false, false, false}},
        {"4.3.3", host::Settings::IDIOM_PHONE, GAME, {false, false, true, true}, {false, false, true, true}},
        {"4.3.3", host::Settings::IDIOM_PHONE, ALL, {true, false, true, true}, {true, false, true, true}},
        {"4.3.3", host::Settings::IDIOM_PAD, ALL, {true, true, true, true}, {true, true, true, true}},
        // A system that does not answer the idiom question is taken for a phone.
        {"3.1.3", host::Settings::IDIOM_PAD, ALL, {true, false, true, true}, {true, false, true, true}},
        {"4.3.3", host::Settings::IDIOM_PAD, {Context::ORIENTATION_UPSIDE_DOWN}, {false, true, false, false},
         {false, true, false, false}},
    };
    for (Case const& c : cases)
    {
        // c refers into the array, so the pointer difference is the row number.
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        m_settings.osVersion = c.osVersion;
        m_settings.idiom = c.idiom;
        // The bare controller below is made without start(), so the platform has to be installed
        // by hand, and only after the settings it is made from have been changed.
        m_platform = new host::Platform(m_settings, m_clock);
        host::Platform::install(m_platform);
        lang::Ptr<framework::MyEAGLView> view;
        framework::MyEAGLViewController controller(view, c.allowed);
        for (int o = 1; o <= 4; ++o)
            EXPECT_EQ(controller.shouldAutorotateToInterfaceOrientation(o), c.interface[o - 1]) << "interface " << o;

        // The comparison goes character by character, which puts "3.1.3" below "3.2" and "4.3.3"
        // above it. The 3.1.3 row is therefore checked through the bare controller alone, without
        // a launch.
        if (std::string(c.osVersion) >= "3.2")
        {
            launchWith(c.allowed);
            for (int o = 1; o <= 4; ++o)
                EXPECT_EQ(m_controller->isAllowedDeviceOrientation(o), c.context[o - 1]) << "device " << o;
            // Values that name no interface orientation are refused whatever the list holds.
            for (int o : {0, 5, 6, 7})
                EXPECT_FALSE(m_controller->isAllowedDeviceOrientation(o)) << "device " << o;
        }
    }
}

// A turn must reach three places: the render context, the window's interface orientation and the
// GL context of the content view.
TEST_F(RotationTest, TurningToAnAllowedOrientationRotatesTheContextAndTellsTheApp)
{
    launchWith(ALL);
    EXPECT_EQ(m_context->orientation(), Context::ORIENTATION_PORTRAIT);
    m_log.clear();

    m_platform->device().setOrientation(Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
    settle();
    // The reset comes first, so the app hears of the new resolution and orientation once the
    // context has been reset. The size logged is the portrait one, 640x960; after the turn to
    // landscape the context reports 960 by 640.
    std::vector<std::string> const expected = {"reset 640x960", "resolutionChanged", "orientationChanged"};
    EXPECT_EQ(m_log, expected);
    EXPECT_EQ(m_context->orientation(), Context::ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(m_context->width(), 960);
    EXPECT_EQ(m_context->height(), 640);
    EXPECT_EQ(m_controller->window()->interfaceOrientation(), Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
    EXPECT_EQ(m_controller->contentView()->context()->width(), 960);

    // Face up, and upside down on a phone, change nothing.
    m_log.clear();
    m_platform->device().setOrientation(Device::ORIENTATION_FACE_UP);
    settle();
    m_platform->device().setOrientation(Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN);
    settle();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_context->orientation(), Context::ORIENTATION_LANDSCAPE_LEFT);
    EXPECT_EQ(m_controller->window()->interfaceOrientation(), Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
}

// With an empty list the window opens in landscape while the render context stays in portrait, so
// turns of the interface must not touch the context or the app.
TEST_F(RotationTest, WithNothingAllowedTheLaunchOrientationStaysWhileTheInterfaceRotates)
{
    // At scale 1 the content view is 480 wide in landscape, where the tests that leave the scale
    // alone see 960.
    m_settings.screenScale = 1;
    launchWith(NONE);
    EXPECT_EQ(m_controller->window()->interfaceOrientation(), Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    m_log.clear();
    // The interface refuses the portrait turn in the middle. The last turn leads back to home
    // right, so the window ends as it was launched.
    for (int o : {Device::ORIENTATION_LANDSCAPE_HOME_LEFT, Device::ORIENTATION_PORTRAIT, Device::ORIENTATION_LANDSCAPE_HOME_RIGHT})
    {
        m_platform->device().setOrientation(o);
        settle();
    }
    EXPECT_TRUE(m_log.empty()) << "nothing reached the OS interface";
    EXPECT_EQ(m_context->orientation(), Context::ORIENTATION_PORTRAIT);
    EXPECT_EQ(m_controller->window()->interfaceOrientation(), Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    EXPECT_EQ(m_controller->contentView()->context()->width(), 480);
}

// Looks at the layout straight after the launch, with no turn to correct it: the long side, 960,
// must already be the width of both the render context and the content view's GL context.
TEST_F(RotationTest, TheGamesLandscapeLaunchLaysTheScreenOutLandscape)
{
    launchWith(GAME);
    EXPECT_EQ(m_context->orientation(), Context::ORIENTATION_LANDSCAPE_RIGHT);
    EXPECT_EQ(m_context->width(), 960);
    EXPECT_EQ(m_controller->window()->interfaceOrientation(), Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    EXPECT_EQ(m_controller->contentView()->context()->width(), 960);
    EXPECT_EQ(m_controller->contentView()->context()->height(), 640);
}
} // namespace
