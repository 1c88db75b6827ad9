/*
 * Checks how host::Window chooses its interface orientation from the device and the root
 * controller, when it lays out its view, and how it passes touches on. LoggingView and Controller
 * both append to the fixture's m_log, so a test compares sizes and calls as one ordered list of
 * strings. Turns and layouts are carried by the run loop and not done inside the call that causes
 * them, so the tests step the loop by hand and look at the log in between.
 */
#include <host/View.h>
#include <host/ViewController.h>
#include <host/VirtualClock.h>
#include <host/Window.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using host::Device;
using host::Window;

namespace
{
// Logs its size in pixels at each layout. With the scale of 2 set by the fixture, 320 by 480
// points reads "layout 640x960" upright and "layout 960x640" on its side.
class LoggingView : public host::View
{
public:
    explicit LoggingView(std::vector<std::string>& log) : View(0, 0), m_log(log) {}
    void layoutSubviews() override
    {
        m_log.push_back("layout " + std::to_string(pixelWidth()) + "x" + std::to_string(pixelHeight()));
    }

private:
    // Only a reference, so the vector has to outlive the view.
    std::vector<std::string>& m_log;
};

class Controller : public host::ViewController
{
public:
    lang::Ptr<LoggingView> m_view;
    // Orientations the controller agrees to, changed freely by the tests. An empty list refuses
    // each one.
    std::vector<int> allowed;
    std::vector<std::string>& m_log;

    explicit Controller(std::vector<std::string>& log) : m_view(new LoggingView(log)), m_log(log) {}
    host::View* view() const override { return m_view; }
    bool shouldAutorotateToInterfaceOrientation(int o) override
    {
        return std::find(allowed.begin(), allowed.end(), o) != allowed.end();
    }
    void touchesBegan(host::TouchSet const& t) override { m_log.push_back("began " + std::to_string(t.size())); }
    void touchesMoved(host::TouchSet const& t) override { m_log.push_back("moved " + std::to_string(t.size())); }
    void touchesEnded(host::TouchSet const& t) override { m_log.push_back("ended " + std::to_string(t.size())); }
    void touchesCancelled(host::TouchSet const& t) override { m_log.push_back("cancelled " + std::to_string(t.size())); }
};

class WindowTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(new host::VirtualClock(0));
    lang::Ptr<Device> m_device;
    // Declared before m_controller, which keeps a reference to it. Members are destroyed in
    // reverse order, so m_window is let go first, then the controller it was given by plain
    // pointer, then the log.
    std::vector<std::string> m_log;
    Controller m_controller{m_log};
    lang::Ptr<Window> m_window;

    WindowTest()
    {
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        m_device = new Device(settings, m_loop);
        m_device->beginGeneratingDeviceOrientationNotifications();
        m_window = new Window(*m_loop, *m_device, 320, 480, 2, nullptr);
        m_controller.m_view->setContentScaleFactor(2);
    }
};

TEST_F(WindowTest, ShowingTakesTheFirstOrientationTheControllerAllowsAndLaysOutOnTheLoop)
{
    // The device's own orientation wins if the controller allows it, as in the second case.
    // Otherwise the window asks about one orientation after another; it never sees the list, so
    // {4, 2} gives 4 because 4 is asked about before 2, not because it is written first. If all
    // are refused, as with {}, it settles on 1.
    struct Case
    {
        int device;
        std::vector<int> allowed;
        int expected;
        char const* layout;
    } const cases[] = {
        {Device::ORIENTATION_UNKNOWN, {1, 2, 3, 4}, 1, "layout 640x960"},
        {Device::ORIENTATION_LANDSCAPE_HOME_LEFT, {1, 3, 4}, 4, "layout 960x640"},
        {Device::ORIENTATION_PORTRAIT, {3, 4}, 3, "layout 960x640"},
        {Device::ORIENTATION_FACE_UP, {4, 2}, 4, "layout 960x640"},
        {Device::ORIENTATION_PORTRAIT, {2}, 2, "layout 640x960"},
        {Device::ORIENTATION_PORTRAIT, {}, 1, "layout 640x960"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("device " + std::to_string(c.device) + ", expected " + std::to_string(c.expected));
        m_log.clear();
        m_device->setOrientation(c.device);
        // Delivers the turn to the window of the round before, under that round's allowed list.
        // Without this pass the notification would still be waiting when the new window is shown.
        m_loop->runOnce();
        m_controller.allowed = c.allowed;
        m_window = new Window(*m_loop, *m_device, 320, 480, 2, nullptr);
        m_window->setRootViewController(&m_controller);
        m_window->makeKeyAndVisible();
        EXPECT_EQ(Window::keyWindow(), static_cast<Window*>(m_window));
        EXPECT_EQ(m_window->interfaceOrientation(), c.expected);
        EXPECT_EQ(m_device->statusBarOrientation(), c.expected);
        EXPECT_TRUE(m_log.empty()) << "laid out inside makeKeyAndVisible";
        // One pass is enough for the layout, and there must be exactly one layout in it.
        m_loop->runOnce();
        EXPECT_EQ(m_log, std::vector<std::string>{c.layout});
    }
}

TEST_F(WindowTest, FollowsTheDeviceWhereTheControllerAgrees)
{
    m_controller.allowed = {1, 3, 4};
    m_window->setRootViewController(&m_controller);
    m_window->makeKeyAndVisible();
    m_loop->runOnce();
    // Drops the layout caused by showing the window, so that each step below sees only its own.
    m_log.clear();

    // Upside down would be 2, which is not allowed, and face down matches no interface
    // orientation; both keep 3 and cause no layout. Going from 3 to 4 lays out again although the
    // size stays 960 by 640.
    struct Step
    {
        int device;
        int interface;
        std::vector<std::string> layouts;
    } const steps[] = {
        {Device::ORIENTATION_LANDSCAPE_HOME_RIGHT, 3, {"layout 960x640"}},
        {Device::ORIENTATION_PORTRAIT_UPSIDE_DOWN, 3, {}},
        {Device::ORIENTATION_FACE_DOWN, 3, {}},
        {Device::ORIENTATION_LANDSCAPE_HOME_LEFT, 4, {"layout 960x640"}},
        {Device::ORIENTATION_PORTRAIT, 1, {"layout 640x960"}},
    };
    for (Step const& s : steps)
    {
        SCOPED_TRACE("device " + std::to_string(s.device));
        m_device->setOrientation(s.device);
        m_loop->runOnce(); // the notification
        m_loop->runOnce(); // the layout pass
        EXPECT_EQ(m_window->interfaceOrientation(), s.interface);
        EXPECT_EQ(m_log, s.layouts);
        m_log.clear();
    }
}

TEST_F(WindowTest, TouchesGoToTheRootControllerByPhase)
{
    // Each touch is an id followed by x and y.
    host::TouchSet const two = {{1, 0, 0}, {2, 5, 5}};
    // Touches sent without a root controller are dropped, not kept for later: the log below starts
    // with the "began" sent after the controller was set.
    m_window->sendTouches(host::TOUCH_BEGAN, two);
    EXPECT_TRUE(m_log.empty()) << "no root controller yet";
    m_window->setRootViewController(&m_controller);
    m_window->sendTouches(host::TOUCH_BEGAN, two);
    m_window->sendTouches(host::TOUCH_MOVED, {two[0]});
    m_window->sendTouches(host::TOUCH_ENDED, {two[0]});
    m_window->sendTouches(host::TOUCH_CANCELLED, {two[1]});
    // An empty set is not passed on, which is why the expected list has four entries and no "ended
    // 0".
    m_window->sendTouches(host::TOUCH_ENDED, {});
    std::vector<std::string> const expected = {"began 2", "moved 1", "ended 1", "cancelled 1"};
    EXPECT_EQ(m_log, expected);
}

TEST_F(WindowTest, AGoneWindowHearsNoMoreTurns)
{
    m_controller.allowed = {1, 3};
    m_window->setRootViewController(&m_controller);
    m_window->makeKeyAndVisible();
    // Lets the window go while the layout asked for by makeKeyAndVisible is still waiting. The
    // empty log at the end shows that neither this layout nor the later turn reaches the view.
    m_window = nullptr;
    EXPECT_EQ(Window::keyWindow(), nullptr);
    m_device->setOrientation(Device::ORIENTATION_LANDSCAPE_HOME_RIGHT);
    m_loop->run();
    EXPECT_TRUE(m_log.empty());
}
} // namespace
