/*
 * Checks how finger touches sent to the application become mouse and button callbacks and entries
 * in the App's touch list. touches() dispatches one phase with a set of fingers; the outcome is
 * then read from m_log, which has the callbacks in order, and from listed(), which has the fingers
 * still down. One finger at a time drives the mouse, and the view controller keeps its id as
 * singleTouch(); the others show in the list only.
 */
#include "ShellFixture.h"
#include <framework/MyEAGLViewController.h>

using framework::App;
using gr::Context;

namespace
{
class TouchTest : public ShellFixture
{
protected:
    // Callers read the outcome straight after this, without settle().
    void touches(host::TouchPhase phase, host::TouchSet const& set)
    {
        host::InputEvent event;
        event.type = host::InputEvent::TOUCHES;
        event.phase = phase;
        event.touches = set;
        m_application->dispatch(event);
    }

    // Plain pairs of id and pixel position, so that whole lists can be compared at once. m_app
    // must not be null.
    std::vector<std::pair<framework::TouchEvent::Id, std::pair<int, int>>> listed() const
    {
        std::vector<std::pair<framework::TouchEvent::Id, std::pair<int, int>>> out;
        for (framework::TouchEvent const& t : m_app->touches())
            out.push_back({t.id, {t.x, t.y}});
        return out;
    }
};

TEST_F(TouchTest, TheFirstFingerIsTheMouseAndASecondOneNeverBecomesIt)
{
    launch();
    m_log.clear();
    touches(host::TOUCH_BEGAN, {{1, 10, 20}});
    touches(host::TOUCH_BEGAN, {{2, 100, 200}});
    touches(host::TOUCH_MOVED, {{2, 101, 201}});
    touches(host::TOUCH_MOVED, {{1, 11, 21}});
    touches(host::TOUCH_ENDED, {{1, 12, 22}});
    EXPECT_FALSE(m_app->isKeyDown(App::LBUTTON));
    EXPECT_EQ(m_controller->getViewController()->singleTouch(), framework::MyEAGLViewController::NO_TOUCH);
    // Finger 2 was last moved to 101,201, which is 202,402 at scale 2. Finger 1 has left the list.
    decltype(listed()) const second = {{2, {202, 402}}};
    EXPECT_EQ(listed(), second);
    // No finger holds the mouse any more, yet the one that remains does not take it over: its move
    // and its lift log nothing.
    touches(host::TOUCH_MOVED, {{2, 102, 202}});
    touches(host::TOUCH_ENDED, {{2, 103, 203}});

    std::vector<std::string> const expected = {
        "mouseMove 20,40", "keyDown LBUTTON (up)",
        // Nothing of the second finger: only the first one moving.
        "mouseMove 22,42",
        // The first lifted: the mouse goes there and the button up.
        "mouseMove 24,44", "keyUp LBUTTON (down)",
    };
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(m_app->touches().empty());
}

TEST_F(TouchTest, ACancelledTouchEndsLikeALiftedFinger)
{
    launch();
    touches(host::TOUCH_BEGAN, {{4, 1, 1}, {5, 2, 2}});
    EXPECT_EQ(m_controller->getViewController()->singleTouch(), 4u) << "the first of the set";
    EXPECT_TRUE(m_app->isKeyDown(App::LBUTTON));
    m_log.clear();
    // Both fingers end, but only finger 4 held the mouse. The mouse goes to its last position, 3,3
    // doubled to 6,6, and the button is released once.
    touches(host::TOUCH_CANCELLED, {{4, 3, 3}, {5, 4, 4}});
    std::vector<std::string> const expected = {"mouseMove 6,6", "keyUp LBUTTON (down)"};
    EXPECT_EQ(m_log, expected);
    EXPECT_TRUE(m_app->touches().empty());
    EXPECT_FALSE(m_app->isKeyDown(App::LBUTTON));
}

TEST_F(TouchTest, PositionsArePointsTimesTheScaleTruncated)
{
    struct Case
    {
        char const* osVersion;
        float scale;
        // x and y are points, px and py the pixels expected. At scale 2, 20.25 becomes 40.5 and is
        // cut to 40; -3.3 becomes -6.6 and is cut to -6.
        float x, y;
        int px, py;
    } const cases[] = {
        {"4.3.3", 2, 10.5f, 20.25f, 21, 40},
        {"4.3.3", 2, 0.4f, 479.9f, 0, 959},
        {"4.3.3", 1, 10.99f, 20.5f, 10, 20},
        // A negative position truncates toward zero.
        {"4.3.3", 2, -0.7f, -3.3f, -1, -6},
        // Before version 4 the view has no content scale.
        {"3.2", 2, 10.5f, 20.25f, 10, 20},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.osVersion) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        m_settings.osVersion = c.osVersion;
        m_settings.screenScale = c.scale;
        // The last case's application goes before its controller; launch() then builds a platform
        // from the new settings.
        m_application = nullptr;
        m_controller.reset();
        launch();
        m_log.clear();
        touches(host::TOUCH_BEGAN, {{9, c.x, c.y}});
        decltype(listed()) const expected = {{9, {c.px, c.py}}};
        EXPECT_EQ(listed(), expected);
        // Only the first entry is compared, as the button press is logged after the move.
        EXPECT_EQ(m_log.front(), "mouseMove " + std::to_string(c.px) + "," + std::to_string(c.py));
    }
}

TEST_F(TouchTest, AfterAResetAFingerStillDownMovesWithoutTheMouse)
{
    launch();
    touches(host::TOUCH_BEGAN, {{1, 10, 10}});
    // From here finger 1 is no longer the mouse, though it is still down, so its move and its lift
    // log nothing.
    m_controller->getViewController()->resetTouches();
    m_log.clear();
    touches(host::TOUCH_MOVED, {{1, 20, 20}});
    touches(host::TOUCH_ENDED, {{1, 20, 20}});
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(m_app->isKeyDown(App::LBUTTON)) << "a reset alone does not release the button";
    touches(host::TOUCH_BEGAN, {{3, 5, 5}});
    EXPECT_EQ(m_controller->getViewController()->singleTouch(), 3u);
    std::vector<std::string> const expected = {"mouseMove 10,10"};
    EXPECT_EQ(m_log, expected) << "LBUTTON was still down, so no second keyDown";
}

TEST_F(TouchTest, TouchesWithoutAnAppAreDropped)
{
    launch();
    // Taken before the app is deleted, because the touches below go to the controller directly
    // instead of being dispatched.
    framework::MyEAGLViewController& controller = *m_controller->getViewController();
    App::deleteApp();
    // The fixture's plain pointer would otherwise be left pointing at the deleted app.
    m_app = nullptr;
    controller.touchesBegan({{1, 10, 10}});
    controller.touchesMoved({{1, 11, 11}});
    controller.touchesEnded({{1, 12, 12}});
    controller.touchesCancelled({{1, 12, 12}});
    EXPECT_EQ(controller.singleTouch(), framework::MyEAGLViewController::NO_TOUCH);
}

TEST_F(TouchTest, TouchesWhileResignedDoNotArrive)
{
    launch();
    m_application->resignActive();
    settle();
    touches(host::TOUCH_BEGAN, {{1, 10, 10}});
    EXPECT_TRUE(m_app->touches().empty());
}
} // namespace
