/*
 * Checks the App base class on its own: key names and states, the touch list, activation, path
 * building, the single registered instance and the default settings. The tests drive a
 * RecordingApp, whose recorded hooks write to m_log, so an empty log shows that none of them ran.
 * An App registers itself while it lives and a second one is fatal, so tests that loop over cases
 * build the App inside the loop body and lose it before the next pass. FakeOS supplies the default
 * data path that App::path() starts from.
 */
#include "RecordingApp.h"
#include <gtest/gtest.h>
#include <set>

using framework::App;
using framework::TouchEvent;

namespace
{
class AppTest : public ::testing::Test
{
protected:
    // Members are destroyed only after the destructor body has run, so an App deleted there can
    // still reach the OS object and the log.
    FakeOS m_os;
    std::vector<std::string> m_log;

    // A failed test must not leave its App behind for the next one.
    ~AppTest() override { App::deleteApp(); }
};

TEST_F(AppTest, KeyNamesFollowTheirCodes)
{
    // Pins codes at the edges of runs of keys, such as A at 1 and Z at 26, so an entry added
    // inside a run moves a later code and fails here.
    struct Case
    {
        App::KeyType key;
        int code;
        char const* name;
    } const cases[] = {
        {App::NONE, 0, "NONE"},
        {App::A, 1, "A"},
        {App::Z, 26, "Z"},
        {App::PAGEDOWN, 27, "PAGEDOWN"},
        {App::DELETE, 32, "DELETE"},
        {App::ESCAPE, 40, "ESCAPE"},
        {App::F1, 41, "F1"},
        {App::F12, 52, "F12"},
        {App::LEFT, 53, "LEFT"},
        {App::DOWN, 56, "DOWN"},
        {App::LBUTTON, 57, "LBUTTON"},
        {App::RBUTTON, 59, "RBUTTON"},
        {App::KEY_0, 60, "0"},
        {App::KEY_9, 69, "9"},
        {App::MULTIPLY, 70, "MULTIPLY"},
        {App::SEND, 81, "SEND"},
        {App::VOLUME_UP, 82, "VOLUME_UP"},
        {App::VOLUME_DOWN, 83, "VOLUME_DOWN"},
        {App::KEY_BACK, 86, "KEY_BACK"},
        {App::KEY_MENU, 87, "KEY_MENU"},
        {App::DASH, 89, "DASH"},
        {App::KEY_ZOOM, 90, "KEY_ZOOM"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(static_cast<int>(c.key), c.code) << c.name;
        EXPECT_STREQ(App::toString(static_cast<App::KeyType>(c.code)), c.name) << "code " << c.code;
    }

    // A missing or doubled entry would shift every name after it.
    EXPECT_EQ(App::KEY_COUNT, 91);
    // The set drops repeated names: codes 0 to 90 give 91 names, and two equal ones would leave
    // only 90 entries.
    std::set<std::string> names;
    for (int code = 0; code < App::KEY_COUNT; ++code)
        names.insert(App::toString(static_cast<App::KeyType>(code)));
    EXPECT_EQ(names.size(), 91u);
}

TEST_F(AppTest, KeysStartUpAndSettingThemCallsNoHook)
{
    RecordingApp app(&m_os, m_log);
    for (int code = 0; code < App::KEY_COUNT; ++code)
        EXPECT_FALSE(app.isKeyDown(static_cast<App::KeyType>(code))) << App::toString(static_cast<App::KeyType>(code));

    // One key stays down, one goes down and up again and RBUTTON is left alone, so the checks
    // below tell the keys apart.
    app.setKeyDown(App::LBUTTON, true);
    app.setKeyDown(App::KEY_BACK, true);
    app.setKeyDown(App::KEY_BACK, false);
    EXPECT_TRUE(app.isKeyDown(App::LBUTTON));
    EXPECT_FALSE(app.isKeyDown(App::KEY_BACK));
    EXPECT_FALSE(app.isKeyDown(App::RBUTTON));
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AppTest, TouchListFollowsBeganMovedAndEnded)
{
    struct Op
    {
        char kind; // 'b'egan, 'm'oved, 'e'nded, 'c'ancel
        // Cancel passes empty braces here, and the switch below does not read them.
        TouchEvent touch;
    };
    // The operations run in order on an empty list. For the repeated id, began 1, 2, 1 gives three
    // entries, and ended 1 takes out the first and the last, leaving only id 2.
    struct Case
    {
        char const* what;
        std::vector<Op> ops;
        std::vector<TouchEvent> expected;
    } const cases[] = {
        {"began keeps the order", {{'b', {1, 10, 11}}, {'b', {2, 20, 21}}, {'b', {3, 30, 31}}},
         {{1, 10, 11}, {2, 20, 21}, {3, 30, 31}}},
        {"moved changes only the matching position",
         {{'b', {1, 10, 11}}, {'b', {2, 20, 21}}, {'b', {3, 30, 31}}, {'m', {2, -5, 99}}},
         {{1, 10, 11}, {2, -5, 99}, {3, 30, 31}}},
        {"moved of an unknown id is ignored", {{'b', {1, 10, 11}}, {'m', {9, 0, 0}}}, {{1, 10, 11}}},
        {"moved changes only the first of a repeated id", {{'b', {1, 10, 11}}, {'b', {1, 50, 51}}, {'m', {1, 7, 8}}},
         {{1, 7, 8}, {1, 50, 51}}},
        {"ended removes every touch with the id", {{'b', {1, 0, 0}}, {'b', {2, 0, 0}}, {'b', {1, 5, 5}}, {'e', {1, 0, 0}}},
         {{2, 0, 0}}},
        {"ended ignores the position", {{'b', {1, 10, 11}}, {'b', {2, 20, 21}}, {'e', {1, 99, 99}}}, {{2, 20, 21}}},
        {"ended of an unknown id is ignored", {{'b', {1, 10, 11}}, {'b', {2, 20, 21}}, {'e', {7, 10, 11}}},
         {{1, 10, 11}, {2, 20, 21}}},
        {"a touch that began again goes last", {{'b', {1, 0, 0}}, {'b', {2, 0, 0}}, {'e', {1, 0, 0}}, {'b', {1, 3, 3}}},
         {{2, 0, 0}, {1, 3, 3}}},
        {"cancel empties the list", {{'b', {1, 0, 0}}, {'b', {2, 0, 0}}, {'c', {}}}, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingApp app(&m_os, m_log);
        for (Op const& op : c.ops)
        {
            switch (op.kind)
            {
            case 'b': app.touchBegan(op.touch); break;
            case 'm': app.touchMoved(op.touch); break;
            case 'e': app.touchEnded(op.touch); break;
            default: app.touchCancel(); break;
            }
        }
        std::vector<TouchEvent> const& touches = app.touches();
        // A wrong size ends the test here, because the loop below uses positions in touches to
        // index expected as well.
        ASSERT_EQ(touches.size(), c.expected.size());
        for (size_t i = 0; i < touches.size(); ++i)
        {
            EXPECT_EQ(touches[i].id, c.expected[i].id) << "touch " << i;
            EXPECT_EQ(touches[i].x, c.expected[i].x) << "touch " << i;
            EXPECT_EQ(touches[i].y, c.expected[i].y) << "touch " << i;
        }
    }
}

TEST_F(AppTest, EndingATouchGivenFromTheListItself)
{
    RecordingApp app(&m_os, m_log);
    app.touchBegan(TouchEvent(1, 0, 0));
    app.touchBegan(TouchEvent(2, 0, 0));
    app.touchBegan(TouchEvent(1, 4, 4));
    // The list holds ids 1, 2, 1 and the argument comes from its first entry, which the removal
    // itself may overwrite. The id to remove must stay 1 throughout: comparing with a shifted
    // entry could drop id 2 or keep the last touch.
    app.touchEnded(app.touches()[0]);
    ASSERT_EQ(app.touches().size(), 1u);
    EXPECT_EQ(app.touches()[0].id, 2u);
}

TEST_F(AppTest, ActivationEitherWayReleasesKeysAndTouches)
{
    // Both directions must clear the same state, so a key or touch whose release goes unseen
    // during the switch cannot stay held.
    for (bool active : {false, true})
    {
        SCOPED_TRACE(active ? "activate(true)" : "activate(false)");
        m_log.clear();
        RecordingApp app(&m_os, m_log);
        // Presses the whole table, so a release that skipped a single code is reported by its name
        // below.
        for (int code = 0; code < App::KEY_COUNT; ++code)
            app.setKeyDown(static_cast<App::KeyType>(code), true);
        app.touchBegan(TouchEvent(1, 10, 10));
        app.touchBegan(TouchEvent(2, 20, 20));

        app.activate(active);

        for (int code = 0; code < App::KEY_COUNT; ++code)
            EXPECT_FALSE(app.isKeyDown(static_cast<App::KeyType>(code))) << App::toString(static_cast<App::KeyType>(code));
        EXPECT_TRUE(app.touches().empty());
        EXPECT_TRUE(m_log.empty()) << "no keyUp for keys released by activation";
    }
}

TEST_F(AppTest, PathJoinsTheDefaultPathTheDataFolderAndTheFile)
{
    struct Case
    {
        char const* defaultPath;
        char const* dataPath; // null: setDataPath not called
        char const* file;
        char const* expected;
    } const cases[] = {
        {"", nullptr, "bundleIndex.idx", "bundleIndex.idx"},
        {"", nullptr, "./levels/../bundleIndex.idx", "bundleIndex.idx"},
        {"", "data_iphone", "bundleIndex.idx", "data_iphone/bundleIndex.idx"},
        {"", "data_iphone", "shaders", "data_iphone/shaders"},
        {"", "data_iphone/", "/images/a.png", "data_iphone/images/a.png"},
        {"", "data_iphone", "images\\ui\\..\\a.png", "data_iphone/images/a.png"},
        {"/opt/game", "data_iphone", "./fonts/big.fnt", "/opt/game/data_iphone/fonts/big.fnt"},
        {"/opt/game/", "", "x.lua", "/opt/game/x.lua"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.defaultPath) + " | " + (c.dataPath ? c.dataPath : "(none)") + " | " + c.file);
        // Set before the App is built, so the case holds whether the path is read at construction
        // or on use.
        m_os.defaultDataPath = c.defaultPath;
        RecordingApp app(&m_os, m_log);
        // An empty folder goes through setDataPath() and a null one skips it; neither may leave a
        // stray slash in the result.
        if (c.dataPath)
            app.setDataPath(c.dataPath);
        EXPECT_EQ(app.path(c.file), c.expected);
    }
}

TEST_F(AppTest, OneAppIsRegisteredUntilItIsDeleted)
{
    EXPECT_FALSE(App::initialized());
    bool destroyed = false;
    // Allocated with new because deleteApp() deletes the registered App. The flag outlives it and
    // is the only way to see the destructor run.
    App* app = new RecordingApp(&m_os, m_log, &destroyed);
    EXPECT_TRUE(App::initialized());
    EXPECT_EQ(App::get(), app);

    App::deleteApp();
    EXPECT_TRUE(destroyed) << "the game's destructor runs";
    EXPECT_FALSE(App::initialized());
    App::deleteApp(); // none left: nothing happens

    {
        // On the stack this time: leaving the block destroys the App without any call to
        // deleteApp().
        RecordingApp next(&m_os, m_log);
        EXPECT_EQ(App::get(), &next);
    }
    EXPECT_FALSE(App::initialized()) << "a destroyed App unregisters itself";
}

TEST_F(AppTest, DefaultsOfTheBaseHooksAndConfiguration)
{
    // RecordingApp overrides none of these three hooks, so the answers come from App itself.
    RecordingApp app(&m_os, m_log);
    EXPECT_TRUE(app.activateAudio(true));
    EXPECT_TRUE(app.setControlsPresent(false));
    EXPECT_TRUE(app.safeToQuit());

    App::Configuration const config;
    EXPECT_EQ(config.width, 0);
    EXPECT_EQ(config.height, 0);
    EXPECT_EQ(config.bits, 16);
    EXPECT_TRUE(config.fullscreen);
    EXPECT_TRUE(config.showCursor);
    EXPECT_FALSE(config.depthbuffer);
    EXPECT_FALSE(config.stencilbuffer);
    EXPECT_FALSE(config.captureMouse);
    EXPECT_EQ(config.orientation, 0);
    EXPECT_TRUE(config.autoOrientations.empty());
    EXPECT_EQ(config.framerate, 60);
    EXPECT_TRUE(config.renderer.empty());
    EXPECT_FALSE(config.singleton);
}

using AppDeathTest = AppTest;

// GoogleTest runs suites whose names end in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(AppDeathTest, ASecondAppIsFatal)
{
    RecordingApp first(&m_os, m_log);
    // The statement runs in a child process that inherits the registered first App, so the
    // assertion ends the child while the parent goes on.
    EXPECT_DEATH(RecordingApp second(&m_os, m_log), "Assertion failed: !sm_app");
}

TEST_F(AppDeathTest, GetWithoutAnAppIsFatal)
{
    EXPECT_DEATH(App::get(), "Assertion failed: sm_app");
}

TEST_F(AppDeathTest, KeyCodesOutsideTheTableAreFatal)
{
    RecordingApp app(&m_os, m_log);
    // KEY_COUNT is 91, one past the last code, and -1 lies just below the first. Both match the
    // same assertion text, which starts with the lower bound.
    EXPECT_DEATH(app.setKeyDown(App::KEY_COUNT, true), "Assertion failed: code >= 0");
    EXPECT_DEATH(App::toString(static_cast<App::KeyType>(-1)), "Assertion failed: code >= 0");
}
} // namespace
