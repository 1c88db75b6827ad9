/*
 * Follows the application delegate from its launch to its first activation: what the configure
 * hook sees, which renderer and context result, how failures end the launch and how URLs and
 * notifications arrive. Tests set m_settings, m_factory or g_hooks.configure first and then
 * launch, because the launch reads them. Most go through launch(), but some call start() and then
 * the delegate or the application themselves, to set up device state in between or to catch an
 * exception. Tests with several cases take down the previous application and controller before
 * starting anew, since only one App may exist.
 */
#include "ShellFixture.h"
#include <framework/IOSOSInterface.h>
#include <gr/GraphicsException.h>
#include <pf/LocalNotificationsImpl.h>
#include <host/GLContext.h>
#include <io/detail/Roots.h>
#include <Throws.h>

using framework::App;
using framework::AppController;
using gr::Context;

namespace
{
class LaunchTest : public ShellFixture
{
};

TEST_F(LaunchTest, ConfigureSeesThePixelScreenAndTheStatusBarOrientationThenTheContextTheAdjustedOne)
{
    // The seen values are what configure finds, before the game's list is applied; orientation is
    // what the context gets afterwards. Status bar 1 is seen as orientation 0, and with a list of
    // 1 and 3 it becomes 1, the first entry. Status bar 4 is seen as 3, which is in the same list
    // and so stays, although it comes second.
    struct Case
    {
        char const* osVersion;
        float width, height, scale;
        host::Settings::Idiom idiom;
        int statusBar;
        std::vector<Context::OrientationType> allowed;
        int seenWidth, seenHeight, seenOrientation;
        int orientation;
    } const cases[] = {
        {"4.3.3", 320, 480, 2, host::Settings::IDIOM_PHONE, 1, {}, 640, 960, 0, 0},
        // Before version 4 the scale is not asked for.
        {"3.2", 320, 480, 2, host::Settings::IDIOM_PAD, 1, {}, 320, 480, 0, 0},
        {"5.0", 333.3f, 480.9f, 1.5f, host::Settings::IDIOM_PHONE, 3, {}, 499, 721, 1, 1},
        // The game's landscape list replaces portrait by its first entry.
        {"4.3.3", 320, 480, 2, host::Settings::IDIOM_PHONE, 1,
         {Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_LANDSCAPE_LEFT}, 640, 960, 0, 1},
        {"4.3.3", 768, 1024, 1, host::Settings::IDIOM_PAD, 4,
         {Context::ORIENTATION_LANDSCAPE_RIGHT, Context::ORIENTATION_LANDSCAPE_LEFT}, 768, 1024, 3, 3},
        // Upside down is allowed on a pad, never on a phone.
        {"4.3.3", 768, 1024, 1, host::Settings::IDIOM_PAD, 2, {Context::ORIENTATION_UPSIDE_DOWN}, 768, 1024, 2, 2},
        {"4.3.3", 320, 480, 2, host::Settings::IDIOM_PHONE, 2,
         {Context::ORIENTATION_UPSIDE_DOWN, Context::ORIENTATION_PORTRAIT}, 640, 960, 2, 2},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.osVersion) + ", status bar " + std::to_string(c.statusBar) + ", screen " +
                     std::to_string(c.width) + "x" + std::to_string(c.height));
        m_settings.osVersion = c.osVersion;
        m_settings.screenWidth = c.width;
        m_settings.screenHeight = c.height;
        m_settings.screenScale = c.scale;
        m_settings.idiom = c.idiom;
        // Starting values that would fail the checks, so a configure hook that is not called
        // cannot pass unnoticed.
        int seenWidth = 0, seenHeight = 0, seenOrientation = -1;
        bool windowExisted = true;
        std::string roots;
        g_hooks.configure = [&](App::Configuration& config, framework::OSInterface&) {
            seenWidth = config.width;
            seenHeight = config.height;
            seenOrientation = config.orientation;
            windowExisted = m_controller->window() != nullptr;
            // Read inside the hook to show that the file roots are already in place when the game
            // configures itself and may want to open files.
            roots = io::detail::bundlePath() + " " + io::detail::appdataPath();
            config.autoOrientations = c.allowed;
            config.renderer = {Context::PLATFORM_GLES2};
        };
        m_application = nullptr;
        m_controller.reset();
        // start() and the launch are separate here, because the status bar belongs to the new
        // platform and must be turned before the launch reads it.
        start();
        m_platform->device().setStatusBarOrientation(c.statusBar);
        m_application->launch(host::LaunchOptions());
        settle();

        EXPECT_EQ(seenWidth, c.seenWidth);
        EXPECT_EQ(seenHeight, c.seenHeight);
        EXPECT_EQ(seenOrientation, c.seenOrientation);
        EXPECT_FALSE(windowExisted);
        EXPECT_EQ(roots, m_settings.bundleFolder + " " + m_settings.documentsFolder);
        // The context gets the same portrait size that configure saw, even when its orientation is
        // landscape.
        EXPECT_EQ(m_contextWidth, c.seenWidth);
        EXPECT_EQ(m_contextHeight, c.seenHeight);
        EXPECT_EQ(m_contextOrientation, c.orientation);
        EXPECT_EQ(m_controller->configuration().orientation, c.orientation);
    }
}

TEST_F(LaunchTest, RunsItsStepsInOrderAndStartsTheLoopOnlyWhenActive)
{
    g_hooks.configure = [this](App::Configuration& config, framework::OSInterface&) {
        m_log.push_back("configure");
        config.renderer = {Context::PLATFORM_GLES2, Context::PLATFORM_GLES1};
    };
    start();
    // An active audio session and a badge of 2 are put in place so that the launch has something
    // to change: it ends the session and lowers the badge to 1.
    m_platform->audioSession().setActive(true);
    m_platform->notifications().setBadgeNumber(2);
    m_application->launch(host::LaunchOptions());
    loop().runOnce();

    // One context is logged although two renderers are listed, so the search ends at the first
    // that works. Activation follows init, which means that the game is complete before its first
    // frame can come.
    std::vector<std::string> const expected = {"configure", "context 1", "init", "activate true", "activateAudio true"};
    EXPECT_EQ(m_log, expected);
    EXPECT_FALSE(m_platform->audioSession().isActive());
    EXPECT_EQ(m_platform->notifications().badgeNumber(), 1);
    // Thirty samples a second, half the rate of the display.
    EXPECT_DOUBLE_EQ(m_platform->accelerometer().updateInterval(), 1.0 / 30.0);
    EXPECT_EQ(m_platform->accelerometer().delegate(), m_controller.get());
    EXPECT_TRUE(m_platform->device().isGeneratingDeviceOrientationNotifications());
    EXPECT_TRUE(m_controller->window()->isVisible());
    EXPECT_EQ(m_controller->window()->rootViewController(), m_controller->getViewController());
    EXPECT_FLOAT_EQ(m_controller->contentView()->contentScaleFactor(), 2);
    EXPECT_EQ(m_controller->app(), m_app);
    EXPECT_TRUE(m_controller->displayLink());
    EXPECT_TRUE(m_controller->isUpdateAllowed());
    EXPECT_EQ(m_controller->os()->orientation(), Context::ORIENTATION_PORTRAIT);
}

TEST_F(LaunchTest, TheViewTakesTheFirstRendererItCanMakeWithTheConfiguredDrawable)
{
    struct Case
    {
        // Renderers are tried in the listed order and requests holds the attempts, failed ones
        // included. In the second case GLES2 is asked for and fails, then GLES1 is asked for with
        // the same drawable, and it becomes the selected one.
        std::vector<Context::PlatformType> renderers;
        std::set<host::GLContext::Api> failing;
        // Only 32 asks for rgba8 in these cases; 24 and 16 both give rgb565.
        int bits;
        bool depth;
        bool gles2Backend;
        std::vector<std::string> requests;
        Context::PlatformType selected;
        host::GLContext::ColourFormat format;
    } const cases[] = {
        {{Context::PLATFORM_GLES2, Context::PLATFORM_GLES1}, {}, 32, false, true, {"gles2 rgba8"}, Context::PLATFORM_GLES2,
         host::GLContext::COLOUR_RGBA8},
        // A device without OpenGL ES 2.0.
        {{Context::PLATFORM_GLES2, Context::PLATFORM_GLES1}, {host::GLContext::API_GLES2}, 24, true, true,
         {"gles2 rgb565 depth", "gles1 rgb565 depth"}, Context::PLATFORM_GLES1, host::GLContext::COLOUR_RGB565},
        // Entries other than 0 and 1 make nothing.
        {{Context::PLATFORM_DX11, Context::PLATFORM_GLES1}, {}, 16, false, true, {"gles1 rgb565"}, Context::PLATFORM_GLES1,
         host::GLContext::COLOUR_RGB565},
        // A program built without the OpenGL ES 2.0 backend does not try it.
        {{Context::PLATFORM_GLES2, Context::PLATFORM_GLES1}, {}, 32, false, false, {"gles1 rgba8"}, Context::PLATFORM_GLES1,
         host::GLContext::COLOUR_RGBA8},
    };
    // A full copy to restore on each pass, because one case removes an entry from m_factory.
    framework::RendererFactory const full = m_factory;
    for (Case const& c : cases)
    {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        m_failingApis = c.failing;
        m_glRequests.clear();
        m_factory = full;
        // An empty entry stands for a backend that was not built in. It is passed over before a GL
        // context is asked for, so requests has no gles2 line in that case.
        if (!c.gles2Backend)
            m_factory.createContext[Context::PLATFORM_GLES2] = nullptr;
        g_hooks.configure = [&](App::Configuration& config, framework::OSInterface&) {
            config.renderer = c.renderers;
            config.bits = c.bits;
            config.depthbuffer = c.depth;
        };
        m_application = nullptr;
        m_controller.reset();
        m_log.clear();
        launch();
        EXPECT_EQ(m_glRequests, c.requests);
        framework::MyEAGLView const& view = *m_controller->contentView();
        EXPECT_EQ(view.selectedRenderer(), c.selected);
        EXPECT_EQ(view.colourFormat(), c.format);
        ASSERT_TRUE(view.context());
        EXPECT_EQ(view.context()->api(), c.selected == Context::PLATFORM_GLES2 ? host::GLContext::API_GLES2 : host::GLContext::API_GLES1);
        EXPECT_EQ(view.context()->hasDepth(), c.depth);
        EXPECT_EQ(m_context->platform(), c.selected);
    }
}

TEST_F(LaunchTest, WithoutARendererTheLaunchFails)
{
    // Three ways to end up with nothing: only renderers this view cannot make, an empty list, and
    // a list whose GL contexts both fail.
    struct Case
    {
        std::vector<Context::PlatformType> renderers;
        std::set<host::GLContext::Api> failing;
    } const cases[] = {
        {{Context::PLATFORM_GL, Context::PLATFORM_DX11}, {}},
        {{}, {}},
        {{Context::PLATFORM_GLES2, Context::PLATFORM_GLES1}, {host::GLContext::API_GLES2, host::GLContext::API_GLES1}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("case " + std::to_string(&c - cases));
        m_failingApis = c.failing;
        g_hooks.configure = [&](App::Configuration& config, framework::OSInterface&) { config.renderer = c.renderers; };
        m_application = nullptr;
        m_controller.reset();
        m_log.clear();
        start();
        // The delegate is called directly, so the exception reaches the test instead of passing
        // through the run loop.
        EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_controller->applicationDidFinishLaunching(); }),
                  "No renderer was chosen");
        // The launch fails before a rendering context or the App is made, so nothing is left
        // registered for the next case.
        EXPECT_FALSE(m_context);
        EXPECT_FALSE(App::initialized());
    }
}

TEST_F(LaunchTest, AContextThatCannotBeMadeCurrentFailsTheLaunch)
{
    // The GL context itself can be made; only making it current fails. This ends the launch,
    // unlike a failed creation, after which the next renderer is tried.
    m_factory.makeCurrent = [](host::GLContext&) { return false; };
    start();
    EXPECT_EQ(testsupport::thrownMessage<gr::GraphicsException>([&] { m_controller->applicationDidFinishLaunching(); }),
              "Cannot make the OpenGL ES 2.0 context current");
    EXPECT_FALSE(m_context) << "no fallback to the other renderer";
    EXPECT_FALSE(App::initialized());
}

TEST_F(LaunchTest, EveryLayoutRebuildsTheScreenFramebufferAtTheViewsPixelSize)
{
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        config.depthbuffer = true;
        // Both orientations are allowed so that the turn below is followed and the view changes
        // its shape.
        config.autoOrientations = {Context::ORIENTATION_PORTRAIT, Context::ORIENTATION_LANDSCAPE_LEFT};
    };
    launch();
    host::GLContext& screen = *m_controller->contentView()->context();
    EXPECT_EQ(screen.width(), 640);
    EXPECT_EQ(screen.height(), 960);
    unsigned const first = screen.framebuffer();
    EXPECT_NE(first, 0u);
    // This global names the framebuffer that stands for the screen. It has to follow the view's
    // framebuffer, or drawing to the screen would go to one that no longer exists.
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, first);

    m_platform->device().setOrientation(host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
    settle();
    // The turned view is 960x640 pixels, so the framebuffer swaps its sides as well.
    EXPECT_EQ(screen.width(), 960);
    EXPECT_EQ(screen.height(), 640);
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, screen.framebuffer());

    // A layout without a change of size must also leave the global and the framebuffer in
    // agreement.
    m_controller->contentView()->layoutSubviews();
    EXPECT_EQ(host::EAGLBackbufferFrameBuffer, screen.framebuffer());
    EXPECT_EQ(screen.width(), 960);

    // A renderer other than the two GL ones has no framebuffer.
    m_controller->contentView()->setSelectedRenderer(Context::PLATFORM_DX11);
    EXPECT_FALSE(m_controller->contentView()->createFramebuffer());
}

TEST_F(LaunchTest, AURLBeforeTheLaunchRunsItOnceAndIsDeliveredAfterIt)
{
    // Counts the runs of configure, and with them the launches.
    int configured = 0;
    g_hooks.configure = [&](App::Configuration& config, framework::OSInterface&) {
        ++configured;
        config.renderer = {Context::PLATFORM_GLES2};
    };
    start();
    // Sent straight to the delegate before any launch. It has to run the launch itself, since the
    // App that takes the URL does not exist yet.
    m_controller->openURL("orvane://first", "");
    EXPECT_EQ(configured, 1);
    ASSERT_TRUE(m_app);
    // The regular launch arrives second and must not configure or build anything again.
    m_application->launch(host::LaunchOptions());
    settle();
    EXPECT_EQ(configured, 1);
    m_application->openURL("orvane://second");
    settle();
    std::vector<std::string> const urls = {"orvane://first", "orvane://second"};
    EXPECT_EQ(m_app->urls, urls);
}

TEST_F(LaunchTest, ALaunchURLComesAfterTheLaunchAndBeforeActivation)
{
    start();
    host::LaunchOptions options;
    options.url = "orvane://open";
    m_application->launch(options);
    settle();
    // The URL comes between init and activation, so the game can load from it before its first
    // frame.
    std::vector<std::string> const expected = {"context 1", "init", "loadFromUrl orvane://open", "activate true",
                                               "activateAudio true"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(LaunchTest, TheLaunchLogsHowTheApplicationWasOpened)
{
    // The URL case logs two lines: the URL runs the launch first, and the regular call that
    // follows still logs its own line.
    struct Case
    {
        char const* osVersion;
        bool notification;
        bool urlFirst;
        char const* expected;
    } const cases[] = {
        {"4.3.3", false, false, "UIApplication launching with options...\n"},
        {"4.3.3", true, false, "Received Notification while launching: The harvest is in\nUIApplication launching with options...\n"},
        // Without notification support the one that launched it goes unmentioned.
        {"3.2", true, false, "UIApplication launching with options...\n"},
        {"4.3.3", false, true, "UIApplication invoked via URL...\nUIApplication launching with options...\n"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.expected);
        m_settings.osVersion = c.osVersion;
        m_application = nullptr;
        m_controller.reset();
        start();
        host::LaunchOptions options;
        options.hasLocalNotification = c.notification;
        options.localNotification.alertBody = "The harvest is in";
        ::testing::internal::CaptureStdout();
        if (c.urlFirst)
            m_controller->openURL("orvane://first", "");
        // Called directly, so that the captured output covers the delegate's own handling.
        m_controller->didFinishLaunchingWithOptions(options);
        std::string const out = ::testing::internal::GetCapturedStdout();
        // Only the shell's own lines: the GL layer may log too.
        std::string lines;
        // Goes through the output line by line, with end on the newline or, for a last line
        // without one, on the end of the text. For "ab\ncd" the first pass takes positions 0 to 2
        // and the second starts at 3.
        for (size_t at = 0, end; at < out.size(); at = end + 1)
        {
            end = std::min(out.find('\n', at), out.size());
            // The + 1 keeps the newline, so the kept lines can be compared with the expected text
            // as they are.
            std::string const line = out.substr(at, end - at + 1);
            // The numbers 14 and 9 are the lengths of the two prefixes, each with its trailing
            // space, and must change along with them.
            if (line.compare(0, 14, "UIApplication ") == 0 || line.compare(0, 9, "Received ") == 0)
                lines += line;
        }
        EXPECT_EQ(lines, c.expected);
    }
}

TEST_F(LaunchTest, ALocalNotificationLowersTheBadgeAndReachesTheListeners)
{
    struct Listener : pf::LocalNotificationsListener
    {
        std::vector<std::string> names;
        void notificationReceived(std::string const& name) override { names.push_back(name); }
    } listener;
    launch();
    // Added after the launch, so only the notifications scheduled below are counted.
    pf::LocalNotificationsImpl::sm_listeners.push_back(&listener);

    host::LocalNotification notification;
    notification.badgeNumber = 3;
    notification.fireDate = loop().now() + 1000;
    notification.userInfo["eventName"] = "harvest";
    m_platform->notifications().schedule(notification);
    // Has neither a name nor a badge number. It lowers the badge like the first one, but no
    // listener is told, because there is no eventName to pass on.
    host::LocalNotification nameless;
    nameless.fireDate = loop().now() + 2000;
    m_platform->notifications().schedule(nameless);
    // Runs past both fire times, 1000 and 2000 microseconds from now, so both are delivered before
    // the checks.
    loop().runUntil(loop().now() + 3000);

    EXPECT_EQ(listener.names, std::vector<std::string>{"harvest"});
    EXPECT_EQ(m_platform->notifications().badgeNumber(), 1) << "set to 3, then lowered twice";
}
} // namespace
