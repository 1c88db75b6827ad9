/*
 * Runs the shell's frame loop on a virtual clock and checks which steps the App receives, when the
 * loop stops and starts, and in what order things are torn down. Some tests call the controller's
 * update() directly after moving the clock, while others let the run loop deliver display
 * refreshes and application events. Application events are queued, so a test must let the loop
 * run, often with settle(), before it looks at their effect. The App's recorded steps and the
 * shared log hold the results.
 */
#include "ShellFixture.h"
#include <framework/AppActivationListeners.h>
#include <framework/IOSOSInterface.h>
#include <host/DisplayLink.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <pf/AccelerometerImpl.h>
#include <pf/AlertBox.h>
#include <cstdio>
#include <unistd.h>

using framework::App;
using framework::AppController;
using gr::Context;

namespace
{
class FrameLoopTest : public ShellFixture
{
protected:
    /** The step of the next frame after the clock moved by micros (or was set back to it). */
    float stepAfter(int64_t micros, bool setBack = false)
    {
        if (setBack)
            m_clock->set(micros);
        else
            m_clock->advance(micros);
        // Counting the steps shows whether update() reached the App. The result -1 means the step
        // was dropped; it cannot be mistaken for a real step, because those are never negative.
        size_t const before = m_app->steps.size();
        m_controller->update();
        return m_app->steps.size() > before ? m_app->steps.back() : -1.0f;
    }
};

TEST_F(FrameLoopTest, TheFrameIntervalIsSixtyOverTheRateAndOneBelowARateOfOne)
{
    // The interval is the whole-number quotient 60 / rate: 30 gives 2 and so 30 frames in a
    // second. A rate of 45 gives 1 as well, so the loop then runs at 60, not 45. Rates 0 and -5
    // skip the division and use 1.
    struct Case
    {
        int rate;
        int interval;
        int framesInASecond;
    } const cases[] = {
        {60, 1, 60}, {30, 2, 30}, {20, 3, 20}, {1, 60, 1}, {0, 1, 60}, {-5, 1, 60}, {45, 1, 60},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("rate " + std::to_string(c.rate));
        EXPECT_EQ(AppController::frameIntervalFor(c.rate), c.interval);
        g_hooks.configure = [&](App::Configuration& config, framework::OSInterface&) {
            config.renderer = {Context::PLATFORM_GLES2};
            config.framerate = c.rate;
        };
        // The previous run is taken down before the next launch, because a second App beside a
        // registered one is fatal.
        m_application = nullptr;
        m_controller.reset();
        m_log.clear();
        launch();
        ASSERT_TRUE(m_controller->displayLink());
        EXPECT_EQ(m_controller->displayLink()->frameInterval(), c.interval);
        // One second of virtual time, so the number of steps equals the real frame rate.
        loop().runUntil(loop().now() + 1000000);
        EXPECT_EQ(m_app->steps.size(), static_cast<size_t>(c.framesInASecond));
    }
}

TEST_F(FrameLoopTest, TheStepIsClampedToATenthOfASecondAndNeverNegative)
{
    launch();
    // Kept so that the clock can later be set back to it, 116667 microseconds before the time it
    // will have reached.
    int64_t const start = m_clock->now();
    EXPECT_FLOAT_EQ(stepAfter(16667), 0.016667f);
    EXPECT_FLOAT_EQ(stepAfter(100000), 0.1f);
    // The clock goes back: no time passes.
    EXPECT_FLOAT_EQ(stepAfter(start, true), 0.0f);
    // A stall of two seconds counts as a tenth.
    EXPECT_FLOAT_EQ(stepAfter(2000000), 0.1f);
    // The 1.9 seconds cut off the stall are gone: the reference moved to the current time, and
    // nothing is made up in later steps.
    EXPECT_FLOAT_EQ(stepAfter(0), 0.0f);
    // The context's time adds up the clamped steps, so it comes to 0.216667 seconds and not to the
    // time the clock passed through.
    EXPECT_FLOAT_EQ(m_context->time(), 0.016667f + 0.1f + 0.1f);
    // Steps of length zero still reach the App, so five calls give five entries.
    std::vector<std::string> const updates = {"update 3", "update 3", "update 3", "update 3", "update 3"};
    EXPECT_EQ(logFrom("update 3"), updates);
}

TEST_F(FrameLoopTest, AStepWhileTheContextIsNotReadyIsDroppedAndTheNextMeasuredFromIt)
{
    launch();
    m_context->setReady(false);
    EXPECT_EQ(stepAfter(50000), -1.0f);
    m_context->setReady(true);
    // The dropped step still moved the reference: this one is 20 milliseconds, not the 70 since
    // the launch, and the 50 are missing from the context's time too.
    EXPECT_FLOAT_EQ(stepAfter(20000), 0.02f);
    EXPECT_FLOAT_EQ(m_context->time(), 0.02f);
}

TEST_F(FrameLoopTest, AStepInsideAStepIsDropped)
{
    launch();
    int inner = 0;
    // Calls update() from within a running update. Without the guard in the controller this hook
    // would enter itself again and again.
    m_app->onUpdate = [&](float, gr::Context*) {
        ++inner;
        m_clock->advance(5000);
        m_controller->update(); // as a run loop pumped by an alert box would
    };
    stepAfter(10000);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(m_app->steps.size(), 1u);
    // The hook must go before the next step, or it would advance the clock once more.
    m_app->onUpdate = nullptr;
    // The dropped step did not move the clock reference.
    EXPECT_FLOAT_EQ(stepAfter(10000), 0.015f);
}

TEST_F(FrameLoopTest, TheFirstStepAfterBecomingActiveIsMeasuredFromTheActivation)
{
    launch();
    loop().runUntil(loop().now() + 50000);
    m_application->resignActive();
    settle();
    EXPECT_FALSE(m_controller->displayLink());
    size_t const frames = m_app->steps.size();
    // Five seconds away would be clamped to a step of 0.1 if it were measured from the last frame,
    // which the checks below can tell apart.
    loop().runUntil(loop().now() + 5000000);
    EXPECT_EQ(m_app->steps.size(), frames) << "no frames while resigned";

    m_application->becomeActive();
    settle();
    int64_t const activated = m_clock->now();
    // Runs exactly to the first display refresh after the activation, so one frame is due and no
    // more.
    loop().runUntil(host::DisplayLink::refreshTime(host::DisplayLink::refreshAfter(activated)));
    ASSERT_EQ(m_app->steps.size(), frames + 1);
    EXPECT_FLOAT_EQ(m_app->steps.back(), (m_clock->now() - activated) * 0.000001f);
    // A refresh comes at most a sixtieth of a second, about 0.0167, after the activation.
    EXPECT_LT(m_app->steps.back(), 0.017f);
}

TEST_F(FrameLoopTest, ActivationLeavesALoopTheGameStoppedToTheGame)
{
    struct Listener : framework::AppActivationListener
    {
        std::vector<std::string>& log;
        char const* name;
        Listener(std::vector<std::string>& l, char const* n) : log(l), name(n) {}
        void activated() override { log.push_back(std::string(name) + " activated"); }
        void deactivated() override { log.push_back(std::string(name) + " deactivated"); }
    } first(m_log, "first"), second(m_log, "second");
    // Two listeners, so that the log shows they are told in list order both when leaving and when
    // returning.
    framework::AppActivationListeners::s_listeners = {&first, &second};
    launch();

    m_controller->os()->stopUpdate(); // a video starts
    EXPECT_FALSE(m_controller->displayLink());
    m_log.clear();

    m_application->resignActive();
    settle();
    m_application->becomeActive();
    settle();
    // No "activate" or "activateAudio" entries: with the loop already stopped by the game, the
    // shell tells the listeners but does not switch the App or its audio.
    std::vector<std::string> const expected = {"first deactivated", "second deactivated", "first activated",
                                               "second activated"};
    EXPECT_EQ(m_log, expected);
    EXPECT_FALSE(m_controller->displayLink());

    m_controller->os()->startUpdate(); // the video ends
    EXPECT_TRUE(m_controller->displayLink());
    size_t const frames = m_app->steps.size();
    loop().runUntil(loop().now() + 100000);
    EXPECT_GT(m_app->steps.size(), frames);

    // The game's start waits while the application is not active.
    m_controller->os()->stopUpdate();
    m_application->resignActive();
    settle();
    m_controller->os()->startUpdate();
    // The start only ends the game's own stop here; the display link comes back with the
    // activation below.
    EXPECT_FALSE(m_controller->displayLink());
    m_application->becomeActive();
    settle();
    EXPECT_TRUE(m_controller->displayLink());
}

TEST_F(FrameLoopTest, StartingAndStoppingForgetTheMouseTouchAndSwitchTheAppAndItsAudio)
{
    launch();
    // Touch 7 becomes the one the view controller follows as the mouse, and it presses LBUTTON.
    m_controller->window()->sendTouches(host::TOUCH_BEGAN, {{7, 1, 1}});
    EXPECT_EQ(m_controller->getViewController()->singleTouch(), 7u);
    m_log.clear();
    m_application->resignActive();
    settle();
    EXPECT_EQ(m_controller->getViewController()->singleTouch(), framework::MyEAGLViewController::NO_TOUCH);
    EXPECT_FALSE(m_app->isKeyDown(App::LBUTTON)) << "activate(false) lets every key go";
    EXPECT_TRUE(m_app->touches().empty());
    std::vector<std::string> const expected = {"activate false", "activateAudio false"};
    EXPECT_EQ(m_log, expected);
    EXPECT_FALSE(m_controller->isUpdateAllowed());
}

TEST_F(FrameLoopTest, TerminationStopsTheLoopThenReleasesTheAppThenTheContext)
{
    launch();
    loop().runUntil(loop().now() + 20000);
    m_log.clear();
    m_application->terminate();
    loop().run();
    // The App is deleted while the context still exists, so its destructor can still release what
    // it drew with.
    std::vector<std::string> const expected = {"activate false", "activateAudio false", "App deleted", "context deleted"};
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(m_application->isTerminated());
    EXPECT_FALSE(App::initialized());
    EXPECT_FALSE(m_controller->renderContext());
    EXPECT_FALSE(m_controller->window());
    EXPECT_FALSE(m_controller->os());
    EXPECT_EQ(m_controller->configuration().width, 0) << "the configuration is reset";
    // Nothing reaches the gone delegate: not the accelerometer, not a turn, not a touch.
    EXPECT_EQ(m_platform->accelerometer().delegate(), nullptr);
    EXPECT_FALSE(m_platform->device().isGeneratingDeviceOrientationNotifications());
    m_platform->accelerometer().report({0, 1, 0});
    // Notifications are switched on again on purpose: otherwise the turn would go unreported and
    // the test would prove nothing about the delegate.
    m_platform->device().beginGeneratingDeviceOrientationNotifications();
    m_platform->device().setOrientation(host::Device::ORIENTATION_LANDSCAPE_HOME_LEFT);
    settle();
    EXPECT_EQ(m_log, expected);
}

TEST_F(FrameLoopTest, AQuitInsideAFrameWaitsUntilTheFrameReturns)
{
    // The alert pumps the loop while the frame waits on it; the quit queued before it runs
    // there, and the answer comes after it.
    launch();
    loop().runUntil(loop().now() + 20000);
    // Prepares the answer "Yes" after 50 milliseconds of virtual time, during which the alert
    // keeps the loop running.
    m_platform->alerts().script("Yes", 50000);
    bool asked = false;
    m_app->onUpdate = [&](float, gr::Context*) {
        // Later frames return here, so the alert and the quit happen once.
        if (asked)
            return;
        asked = true;
        // Only queues the quit. It is handled while the alert waits, inside this very frame, so
        // tearing down at once would delete the App whose update is still running.
        m_application->terminate();
        int const answer = pf::AlertBox().show("Quit?", "Really?", pf::AlertBox::TYPE_YES_NO, nullptr);
        m_log.push_back("answered " + std::to_string(answer) + (App::initialized() ? " with the App" : " without the App"));
    };
    m_log.clear();
    loop().run();
    // The answer is logged with the App still registered, and the first sign of the teardown comes
    // after it.
    std::vector<std::string> const expected = {"update 3",        "answered 6 with the App", "activate false",
                                               "activateAudio false", "App deleted",            "context deleted"};
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(m_application->isTerminated());
    EXPECT_FALSE(App::initialized());
    EXPECT_FALSE(m_controller->renderContext());
}

TEST_F(FrameLoopTest, AccelerometerSamplesAreTurnedToTheContextsOrientation)
{
    g_hooks.configure = [](App::Configuration& config, framework::OSInterface&) {
        config.renderer = {Context::PLATFORM_GLES2};
        // Landscape right is the only orientation allowed, so the context starts in it and the
        // samples have to be turned.
        config.autoOrientations = {Context::ORIENTATION_LANDSCAPE_RIGHT};
    };
    launch();
    // The sample is kept in a static member, so it is cleared to keep an older value from passing
    // the checks.
    pf::AccelerometerImpl::sm_data = math::float3(0, 0, 0);
    m_application->dispatch([] {
        host::InputEvent e;
        e.type = host::InputEvent::ACCELERATE;
        e.sample[0] = 0.25;
        e.sample[1] = 0.5;
        e.sample[2] = -1;
        return e;
    }());
    settle();
    // Landscape right turns (x, y, z) into (-y, x, -z).
    EXPECT_FLOAT_EQ(pf::AccelerometerImpl::sm_data.x, -0.5f);
    EXPECT_FLOAT_EQ(pf::AccelerometerImpl::sm_data.y, 0.25f);
    EXPECT_FLOAT_EQ(pf::AccelerometerImpl::sm_data.z, 1.0f);
}

using FrameLoopDeathTest = FrameLoopTest;

TEST_F(FrameLoopDeathTest, AnExceptionFromAFrameIsLoggedAndEndsTheProgram)
{
    // In this style the child runs the test program anew up to the statement, so it does not
    // inherit a forked copy of the parent's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        std::function<void()> thrower;
        char const* message;
    } const cases[] = {
        {[] { lang::throwError(lang::Exception(lang::Format("the castle fell"))); }, "Exception from game: the castle fell"},
        {[] { throw 42; }, "Unknown exception from game!"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The child must end with code 1 and print the message. If the exception were swallowed,
        // the loop would run out, the last line would be printed and the check would fail.
        EXPECT_EXIT(
            {
                // The log goes to standard output; the death test reads standard error.
                ::dup2(2, 1);
                launch();
                m_app->onUpdate = [&](float, gr::Context*) { c.thrower(); };
                loop().runUntil(loop().now() + 100000);
                std::fprintf(stderr, "still running\n");
            },
            ::testing::ExitedWithCode(1), c.message);
    }
}

TEST_F(FrameLoopDeathTest, AContextSomeoneElseStillHoldsAtTeardownIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The extra pointer makes two references where the teardown asserts exactly one. The
    // parentheses are escaped because the expected text is a regular expression.
    EXPECT_DEATH(
        {
            launch();
            lang::Ptr<gr::Context> kept = m_controller->renderContext();
            m_application->terminate();
            loop().run();
        },
        "1 == m_context->references\\(\\)");
}
} // namespace
