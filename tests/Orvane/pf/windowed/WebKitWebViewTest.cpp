// The windowed web engine end to end, on the X display that xvfb-run provides: a bundle page in
// WebKitGTK over an SDL game window, talking to a Lua script both ways through the bridge.
#include "LuaRun.h"
#include <lua/WebViewLuaInterface.h>
#include <host/Display.h>
#include <host/Platform.h>
#include <host/RealClock.h>
#include <host/View.h>
#include <host/ViewController.h>
#include <host/Window.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>
#include <sys/stat.h>
#include <X11/Xlib.h>

namespace
{
// Supplies the window with a 320 by 480 view, accepts orientation 1 alone and ignores touches, as
// these tests act through scripts.
class Controller : public host::ViewController
{
public:
    lang::Ptr<host::View> m_view = new host::View(320, 480);
    host::View* view() const override { return m_view; }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override { return orientation == 1; }
    void touchesBegan(host::TouchSet const&) override {}
    void touchesMoved(host::TouchSet const&) override {}
    void touchesEnded(host::TouchSet const&) override {}
    void touchesCancelled(host::TouchSet const&) override {}
};

// Builds the real thing for each test: platform, X display, game window and a Lua state with the
// web view module. The clock is real because the web process answers in its own time, so tests
// wait with runUntil() and do not step a virtual clock.
class WebKitFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::Platform> m_platform;
    lang::Ptr<host::Window> m_window;
    Controller m_controller;
    std::unique_ptr<lua::LuaState> m_lua;
    std::unique_ptr<lua::WebViewLuaInterface> m_module;

    void SetUp() override
    {
        // GTK and WebKit keep caches under these; the test leaves the home folder alone.
        setenv("HOME", m_dir.path().c_str(), 1);
        // All these variables are set before the platform and the display exist, so whatever those
        // start already sees them.
        setenv("XDG_CACHE_HOME", m_dir.file("cache").c_str(), 1);
        setenv("XDG_DATA_HOME", m_dir.file("data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", m_dir.file("config").c_str(), 1);
        // A locale of the user's that the engine must not take over; this one is always installed.
        setenv("LC_ALL", "C.UTF-8", 1);
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        settings.documentsFolder = m_dir.file("Documents");
        settings.bundleFolder = m_dir.file("bundle");
        m_platform = new host::Platform(settings, new host::RealClock);
        host::Platform::install(m_platform);
        // Has to come before the window, which is given the platform's display.
        m_platform->setDisplay(host::Display::open());
        ASSERT_NE(m_platform->display(), nullptr) << "run under xvfb-run";
        // At scale 2 the 320 by 480 points make 640 by 960 pixels, the size the web view is
        // created with below.
        m_window = new host::Window(m_platform->runLoop(), m_platform->device(), 320, 480, 2, m_platform->display());
        m_window->setRootViewController(&m_controller);
        m_window->makeKeyAndVisible();
        m_lua.reset(new lua::LuaState);
        m_module.reset(new lua::WebViewLuaInterface(nullptr, m_lua.get()));
    }

    void TearDown() override
    {
        // Takes things down in reverse order: the module works on the Lua state, and the window
        // was built on the platform's loop, device and display, so each goes before what it uses.
        m_module.reset();
        m_lua.reset();
        m_window = nullptr;
        m_platform = nullptr;
        host::Platform::install(nullptr);
    }

    // An unset global reads as an empty string, and a number as its text, such as "42".
    std::string global(char const* name) { return m_lua->globals().getString(name); }

    struct Child
    {
        int count;
        XWindowAttributes attributes;
    };

    /** The game window's child windows: how many, and the first one's place and state. */
    Child child()
    {
        ::Display* display = static_cast<::Display*>(m_window->nativeDisplay());
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        // Starts zeroed, so without a child, or when the query fails, the map state reads as
        // IsUnmapped, which X defines as 0. Look at the count to tell a hidden child from none.
        Child found{0, XWindowAttributes()};
        // Waits until the X server has handled all requests sent so far on this connection, so the
        // query does not see an older state.
        XSync(display, False);
        if (!XQueryTree(display, m_window->nativeWindow(), &root, &parent, &children, &count))
            return found;
        found.count = static_cast<int>(count);
        if (count > 0)
            XGetWindowAttributes(display, children[0], &found.attributes);
        // XQueryTree allocates the list, and the caller has to free it.
        XFree(children);
        return found;
    }

    /** Runs the loop until the condition holds; false when the web process has not answered in a minute. */
    bool runUntil(std::function<bool()> const& condition)
    {
        host::RunLoop& loop = m_platform->runLoop();
        // One minute in microseconds.
        int64_t const giveUp = loop.now() + 60000000;
        while (!condition())
        {
            if (loop.now() > giveUp)
                return false;
            // Runs the loop in slices of 5 milliseconds, so the condition is checked again soon
            // after each bit of work.
            loop.runUntil(loop.now() + 5000);
        }
        return true;
    }
};

TEST_F(WebKitFixture, ABundlePageAndTheScriptTalkBothWays)
{
    ::mkdir(m_dir.file("bundle").c_str(), 0700);
    ::mkdir(m_dir.file("bundle/html").c_str(), 0700);
    // The function buy() sends the item and its place in the basket to Lua, and added() stores
    // what Lua answers and returns the whole basket. With an empty basket the first item has place
    // 1.
    m_dir.write("bundle/html/shop.html",
                "<html><head><title>Shop</title><script>\n"
                "var basket = [];\n"
                "function buy(item) { callLuaFunction(\"onBuy('\" + item + \"', \" + (basket.length + 1) + \")\"); }\n"
                "function added(total) { basket.push(total); return basket.join('+'); }\n"
                "</script></head><body><a id='more' href='more.html'>more</a></body></html>");
    // One load sets off the whole exchange. The loaded callback shows the view and runs buy('sword
    // hilt'), the page then calls onBuy('sword hilt', 1), and that runs added(10) in the page,
    // whose result "10" becomes shop.answer. Calls from the page are allowed for the shop table,
    // which is why the page can name onBuy without a prefix.
    luatest::run(*m_lua, "shop = {}\n"
                         "function shop.onBuy(item, count) shop.bought = item .. ' x' .. count;"
                         " shop.answer = view:executeJavaScript('added(' .. count * 10 .. ')') end\n"
                         "view = WebView.new(0, 0, 640, 960)\n"
                         "view:allowCallsFromJavaScript('shop')\n"
                         "view:setOnLinkClickedCallback(function(v, url) shop.link = url; return WebView.DONT_LOAD_PAGE end)\n"
                         "view:setOnPageLoadedCallback(function(v, ok, title) shop.loads = (shop.loads or 0) + 1;"
                         " shop.title = title; v:show(); v:executeJavaScript(\"buy('sword hilt')\") end)\n"
                         "view:loadLocalPage('html/shop.html')");
    lua::LuaTable shop = m_lua->globals().getTable("shop");
    // The answer is the last step of the exchange, so title and bought are set once it is there.
    ASSERT_TRUE(runUntil([&] { return !shop.getString("answer").empty(); }));
    EXPECT_EQ(shop.getString("title"), "Shop");
    EXPECT_EQ(shop.getString("bought"), "sword hilt x1");
    EXPECT_EQ(shop.getString("answer"), "10");
    ASSERT_TRUE(runUntil([&] { return child().count == 1 && child().attributes.map_state == IsViewable; }))
        << "shown as a child of the game window";
    Child const shown = child();
    EXPECT_EQ((std::vector<int>{shown.attributes.x, shown.attributes.y, shown.attributes.width, shown.attributes.height}),
              (std::vector<int>{0, 0, 640, 960}));

    // The click goes to the link callback, which notes the address and refuses the load.
    luatest::run(*m_lua, "view:executeJavaScript(\"document.getElementById('more').click()\")");
    ASSERT_TRUE(runUntil([&] { return !shop.getString("link").empty(); }));
    EXPECT_EQ(shop.getString("link").substr(0, 7), "file://");
    EXPECT_NE(shop.getString("link").find("/html/more.html"), std::string::npos);

    luatest::run(*m_lua, "view:executeJavaScript(\"buy('shield')\")");
    // The basket already holds one entry, so the shield is number 2 and adds 20: "10+20". This
    // also shows that the page kept its state after the refused link.
    ASSERT_TRUE(runUntil([&] { return shop.getString("answer") == "10+20"; }));
    // The page asks for the hide and then ends with a plain string, so the script returns "asked"
    // without waiting for the view to go.
    luatest::run(*m_lua, "hidden = view:executeJavaScript(\"Quenta.Platform.WebView.hide(); 'asked'\")\n"
                         "title = view:executeJavaScript('document.title')\nloads = shop.loads");
    EXPECT_EQ(global("hidden"), "asked");
    EXPECT_EQ(global("title"), "Shop") << "the refused link kept the page";
    EXPECT_EQ(global("loads"), "1");
    // The page's request reaches the view through the loop, so this has to wait.
    ASSERT_TRUE(runUntil([&] { return child().attributes.map_state == IsUnmapped; })) << "hidden by the page";

    // The script's own hide and delete need no wait: any X client sees them once they return.
    luatest::run(*m_lua, "view:show()");
    ASSERT_TRUE(runUntil([&] { return child().attributes.map_state == IsViewable; })) << "shown again";
    luatest::run(*m_lua, "view:hide()");
    EXPECT_EQ(child().attributes.map_state, IsUnmapped) << "hidden at once";
    luatest::run(*m_lua, "view:delete()");
    EXPECT_EQ(child().count, 0) << "gone at once";
}

TEST_F(WebKitFixture, ThePagesLeaveTheProcessLocaleAsItWas)
{
    // The program never sets it, so its numbers print and parse the same for every user.
    luatest::run(*m_lua, "view = WebView.new(0, 0, 64, 64)\nview:delete()");
    // A null second argument only asks for the current locale. Had a library adopted the
    // environment's, the answer would be the C.UTF-8 from SetUp().
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
}

TEST_F(WebKitFixture, AScriptThatNeverEndsIsStoppedWithoutAResult)
{
    luatest::run(*m_lua, "loads = 0\nview = WebView.new(0, 0, 64, 64)\n"
                         "view:setOnPageLoadedCallback(function() loads = loads + 1 end)\nview:loadPage('about:blank')");
    // Waits for the first load, so the endless script runs in a finished page.
    ASSERT_TRUE(runUntil([&] { return global("loads") == "1"; }));
    // The call has to come back by itself, with the script stopped; the missing result leaves the
    // global unset.
    luatest::run(*m_lua, "endless = view:executeJavaScript('while (true) {}')");
    EXPECT_EQ(global("endless"), "");
    luatest::run(*m_lua, "view:loadPage('about:blank')");
    ASSERT_TRUE(runUntil([&] { return global("loads") == "2"; })) << "the view loads again";
    // The page that loaded after the stop must run scripts again and return their results.
    luatest::run(*m_lua, "answer = view:executeJavaScript('6 * 7')");
    EXPECT_EQ(global("answer"), "42");
}
} // namespace
