/*
 * Drives the Lua module for web views against a headless browser engine, from single calls to a
 * page and a script that talk to one another. Page loads, clicked links and calls from a page take
 * effect only when the run loop turns, so a test sets things up with a script, lets the loop
 * settle, and then reads Lua globals or the engine's pages. An error in a direct script call is
 * thrown as a LuaException. An error in a callback or in a call from a page has no caller to
 * reach, so it is logged to standard output, where the tests capture it.
 */
#include "LuaRun.h"
#include <lua/LuaException.h>
#include <lua/LuaStackRestore.h>
#include <lua/WebViewLuaInterface.h>
#include <lua/WebViewLuaObserver.h>
#include <host/HeadlessWebEngine.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <Throws.h>
#include <lua.hpp>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

using host::HeadlessWebEngine;
using host::WebEngine;
using lua::ParsedCall;
using lua::WebViewLuaObserver;

namespace
{
/** A headless platform on a virtual clock, an interpreter and the module in it. */
class WebViewLuaFixture : public ::testing::Test
{
protected:
    // Declared first, so the folders go last, after the objects that were given their paths.
    testsupport::TempDir m_dir;
    lang::Ptr<host::VirtualClock> m_clock = new host::VirtualClock(0);
    lang::Ptr<host::Platform> m_platform;
    lang::Ptr<HeadlessWebEngine> m_engine;
    std::unique_ptr<lua::LuaState> m_lua;
    // The module works on the interpreter through a plain pointer, so it is declared after m_lua
    // and must be gone before it.
    std::unique_ptr<lua::WebViewLuaInterface> m_module;

    WebViewLuaFixture()
    {
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        settings.documentsFolder = m_dir.file("Documents");
        settings.bundleFolder = m_dir.file("bundle");
        ::mkdir(settings.bundleFolder.c_str(), 0700);
        // The order matters: the engine needs the platform's run loop, and the platform needs its
        // engine before a script creates the first view.
        m_platform = new host::Platform(settings, m_clock);
        host::Platform::install(m_platform);
        m_engine = new HeadlessWebEngine(m_platform->runLoop());
        m_platform->setWebEngine(m_engine);
        m_lua.reset(new lua::LuaState);
        m_module.reset(new lua::WebViewLuaInterface(nullptr, m_lua.get()));
    }

    ~WebViewLuaFixture() override
    {
        // Teardown runs backwards: first the module, then the interpreter it points to. The
        // platform stays installed until the interpreter is closed, so that views a test left open
        // can still be taken off the engine.
        m_module.reset();
        m_lua.reset();
        host::Platform::install(nullptr);
    }

    void run(std::string const& code) { luatest::run(*m_lua, code); }

    // Reads a global as text: the number 11 comes as "11", and a global that was never set comes
    // as an empty string. Scripts turn booleans into text with tostring before they are read here.
    std::string global(char const* name) { return m_lua->globals().getString(name); }

    void settle()
    {
        // One turn can queue work for the next, as when a finished load runs a callback that
        // starts a script, so the loop turns until a turn has done nothing.
        while (m_platform->runLoop().runOnce() > 0)
        {
        }
    }

    /** The lines the engine logged while f ran. */
    template <class F>
    std::string logged(F f)
    {
        ::testing::internal::CaptureStdout();
        // Only one capture of standard output can be active at a time, so f must not call logged()
        // itself.
        f();
        // Text still held in the C buffer would otherwise be missing from the captured output.
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    /** A view in the global "view" showing a page of the table; its page is the engine's last. */
    void viewWithPage(std::string const& html)
    {
        // The engine has to know the document before the load runs, or the load would fail.
        m_engine->setDocument("http://example.org/page.html", html);
        run("view = WebView.new(0, 0, 640, 960)\nview:loadPage('http://example.org/page.html')");
        settle();
    }

    // There must be at least one page. Creating a further view changes which page this returns.
    WebEngine::Page& page() { return *m_engine->pages().back(); }
};

TEST(WebViewLuaParseCall, CallTextsTakenApart)
{
    // A valid text has a non-empty name and ends at its first closing parenthesis. The name is
    // everything before the opening one, spaces included. Arguments are split at each comma, even
    // inside quotes: 'a,b' becomes a and b. Spaces and tabs around an argument and a quote at
    // either end are cut off, and the two quotes need not match.
    struct Case
    {
        char const* call;
        bool valid;
        char const* name;
        std::vector<std::string> arguments;
        // Runs parallel to the arguments. It is true when the argument does not begin with a
        // quote, even if its text is no number, as with x or an empty argument.
        std::vector<bool> isNumber;
    } const cases[] = {
        {"show(1, 'a', \"b c\")", true, "show", {"1", "a", "b c"}, {true, false, false}},
        {"f()", true, "f", {}, {}},
        {"f(,)", true, "f", {"", ""}, {true, true}},
        {"f( 2.5 ,\t-3 )", true, "f", {"2.5", "-3"}, {true, true}},
        {"f('a,b')", true, "f", {"a", "b"}, {false, true}},
        {"f('mixed\")", true, "f", {"mixed"}, {false}},
        {"f(tail')", true, "f", {"tail"}, {true}},
        {"f(')", true, "f", {""}, {false}},
        {" spaced (1)", true, " spaced ", {"1"}, {true}},
        {"a.b(x)", true, "a.b", {"x"}, {true}},
        {"f(1)x", false, "", {}, {}},
        {"f)1(", false, "", {}, {}},
        {"(1)", false, "", {}, {}},
        {"f", false, "", {}, {}},
        {"f(1", false, "", {}, {}},
        {"f(1))", false, "", {}, {}},
        {"", false, "", {}, {}},
    };
    for (Case const& c : cases)
    {
        ParsedCall const parsed = WebViewLuaObserver::parseCall(c.call);
        EXPECT_EQ(parsed.valid, c.valid) << c.call;
        if (!c.valid)
            continue;
        EXPECT_EQ(parsed.functionName, c.name) << c.call;
        EXPECT_EQ(parsed.arguments, c.arguments) << c.call;
        EXPECT_EQ(parsed.isNumber, c.isNumber) << c.call;
    }
}

TEST_F(WebViewLuaFixture, TheModuleTableItsConstantsAndTheViewsMethods)
{
    // The three constants are strings holding the digits 0, 1 and 2, so joining them gives "012".
    // The loop counts how many of the eleven method names are found on a view.
    run("kinds = type(WebView.new) .. ' ' .. type(WebView.DONT_LOAD_PAGE) .. ' ' .. WebView.DONT_LOAD_PAGE .. "
        "WebView.LOAD_PAGE_INTO_WEBVIEW .. WebView.LOAD_PAGE_INTO_EXTERNAL_BROWSER\n"
        "view = WebView.new(0, 0, 64, 64)\n"
        "local names = {'delete', 'show', 'hide', 'loadPage', 'loadLocalPage', 'reloadPage', 'setOnLinkClickedCallback',"
        " 'setOnPageLoadedCallback', 'allowCallsFromJavaScript', 'executeJavaScript', 'asyncExecuteJavaScript'}\n"
        "methods = 0\n"
        "for _, name in ipairs(names) do if type(view[name]) == 'function' then methods = methods + 1 end end\n"
        "viewType = type(view)");
    EXPECT_EQ(global("kinds"), "function string 012");
    EXPECT_EQ(global("methods"), "11");
    EXPECT_EQ(global("viewType"), "userdata");
    EXPECT_EQ(lua::WebViewLuaInterface::s_instance, m_module.get());
    EXPECT_EQ(m_engine->pages().size(), 1u);
    // A width of 64 pixels gives 32 points, a scale of two.
    EXPECT_FLOAT_EQ(page().frame().width, 32) << "pixels become points";
}

TEST_F(WebViewLuaFixture, RegisteredOncePerStateAndInEveryNewState)
{
    run("first = WebView\nview = WebView.new(0, 0, 1, 1)");
    // A second module on the same state keeps the WebView table that is already there, so views
    // and references made earlier go on working. Only the instance pointer moves to the newer
    // object.
    lua::WebViewLuaInterface second(nullptr, m_lua.get());
    run("same = tostring(first == WebView)\nview:show()");
    EXPECT_EQ(global("same"), "true");
    EXPECT_EQ(lua::WebViewLuaInterface::s_instance, &second);

    lua::LuaState other;
    {
        lua::WebViewLuaInterface inOther(nullptr, &other);
        luatest::run(other, "otherView = WebView.new(0, 0, 1, 1)\notherView:hide()");
    }
    // The pointer is cleared and does not go back to the older module, although that one still
    // exists.
    EXPECT_EQ(lua::WebViewLuaInterface::s_instance, nullptr) << "cleared by the module object that goes";
    // The functions registered in a state outlive the module object that put them there.
    luatest::run(other, "otherView:show()");
    EXPECT_EQ(m_engine->pages().size(), 2u);
    // Called with a dot, show gets nil in place of the view and has to report it instead of using
    // it.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { luatest::run(other, "view = ...\notherView.show(nil)"); });
    EXPECT_NE(message.find("bad argument #1"), std::string::npos) << message;
}

TEST_F(WebViewLuaFixture, OnlyALiveViewOfThisStateIsAView)
{
    // The variable other still holds its value after the delete, but that value no longer names a
    // view.
    run("view = WebView.new(0, 0, 1, 1)\nother = WebView.new(0, 0, 1, 1)\nother:delete()");
    struct Case
    {
        // The cases cover a missing or wrong first argument, a deleted view, and bad further
        // arguments. In a call with a colon Lua does not count the view itself, so the missing
        // address of loadPage is argument #1.
        char const* code;
        char const* message;
    } const cases[] = {
        {"view.show()", "bad argument #1 to 'show' (quenta.webview expected, got no value)"},
        {"view.show(1)", "bad argument #1 to 'show' (quenta.webview expected, got number)"},
        {"view.hide({})", "bad argument #1 to 'hide' (quenta.webview expected, got table)"},
        {"other:show()", "not a live web view"},
        {"other:delete()", "not a live web view"},
        {"view:loadPage()", "bad argument #1 to 'loadPage' (string expected, got no value)"},
        {"view:allowCallsFromJavaScript({})", "bad argument #1 to 'allowCallsFromJavaScript' (string expected, got table)"},
        {"WebView.new(1, 2, 3)", "bad argument #4 to 'new' (number expected, got no value)"},
    };
    for (Case const& c : cases)
    {
        std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run(c.code); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.code << ": " << message;
    }
    lua_State* lua = m_lua->lua();
    lua::LuaStackRestore restore(lua);
    lua_getglobal(lua, "view");
    // The pointer is only used to compute a neighbouring address and is never read through.
    void* live = lua_touserdata(lua, -1);
    // A light userdata that only looks like a view: the address next to a live one.
    lua_pushlightuserdata(lua, static_cast<char*>(live) + 1);
    lua_setglobal(lua, "forged");
    // In Lua all light userdata share one metatable, so this value finds show() just as a view
    // does. It can be told apart only by checking its address against the live views.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run("forged:show()"); });
    EXPECT_NE(message.find("not a live web view"), std::string::npos) << message;
    // The failed calls created no page: one view was deleted, and the one in the global view is
    // left.
    EXPECT_EQ(m_engine->pages().size(), 1u);
}

TEST_F(WebViewLuaFixture, DeleteTakesTheViewOffAndReleasesItsCallbacks)
{
    // Each guarded() value adds one to collected when the garbage collector finalizes it. The two
    // callbacks hold one such value each, so a count shows that the module has let go of a
    // callback. Replacing the link callback frees the first, and deleting the view frees the
    // second. The values are made inside setUp so that no local of the main chunk keeps them
    // alive.
    run("collected = 0\n"
        "local function guarded() local p = newproxy(true); getmetatable(p).__gc = function() collected = collected + 1 end; return p end\n"
        "view = WebView.new(0, 0, 1, 1)\n"
        "local function setUp() local a, b = guarded(), guarded()\n"
        "  view:setOnPageLoadedCallback(function() return a end)\n"
        "  view:setOnLinkClickedCallback(function() return b end) end\n"
        "setUp()\n"
        "view:setOnLinkClickedCallback(function() end)\n"
        "collectgarbage('collect')\n"
        "afterReplace = collected\n"
        "view:delete()\n"
        "collectgarbage('collect')\n"
        "afterDelete = collected");
    EXPECT_EQ(global("afterReplace"), "1") << "a replaced callback is released";
    EXPECT_EQ(global("afterDelete"), "2");
    EXPECT_TRUE(m_engine->pages().empty());
}

TEST_F(WebViewLuaFixture, ThePageLoadedCallbackGetsTheViewTheOutcomeAndTheTitle)
{
    // The second loadPage comes before the loop has turned and so cancels the first. The callback
    // still runs for both: with true and an empty title for the cancelled load, with false for the
    // address that has no document.
    run("loads = ''\n"
        "view = WebView.new(0, 0, 1, 1)\n"
        "view:setOnPageLoadedCallback(function(v, ok, title) loads = loads .. tostring(v == view) .. ' ' .. tostring(ok) .. ' [' .. title .. '] ' end)\n"
        "view:loadPage('http://example.org/a')\n"
        "view:loadPage('http://nowhere.example.org/')");
    m_engine->setDocument("http://example.org/a", "<title>A</title>");
    settle();
    EXPECT_EQ(global("loads"), "true true [] true false [] ") << "a cancelled load counts as completed";
    run("view:loadPage('http://example.org/a')");
    settle();
    EXPECT_EQ(global("loads"), "true true [] true false [] true true [A] ");
    // The error does not leave settle() as an exception; it appears in the log only.
    run("view:setOnPageLoadedCallback(function() error('in callback') end)\nview:reloadPage()");
    std::string const log = logged([&] { settle(); });
    EXPECT_NE(log.find("WebView Lua: in callback"), std::string::npos) << "[" << log << "]";
    // Passing nil removes the callback, so the next load neither raises the error nor logs
    // anything.
    run("view:setOnPageLoadedCallback(nil)\nview:loadPage('http://example.org/a')");
    EXPECT_EQ(logged([&] { settle(); }), "");
}

TEST_F(WebViewLuaFixture, LinkCallbacksDecideClickedLinks)
{
    m_engine->setDocument("http://example.org/next.html", "<title>Next</title>");
    // The number 0 keeps the page, 1 loads the link in the view, and 2 leaves the view where it
    // is. No return value, or a text that is no number, counts as 0. An unknown number or an error
    // in the callback is logged, and the link then loads as if there were no callback.
    struct Case
    {
        char const* callback;
        bool loads;
        char const* log;
    } const cases[] = {
        {"return WebView.DONT_LOAD_PAGE", false, ""},
        {"return WebView.LOAD_PAGE_INTO_WEBVIEW", true, ""},
        {"return WebView.LOAD_PAGE_INTO_EXTERNAL_BROWSER", false, ""},
        {"return 0", false, ""},
        {"return 1", true, ""},
        {"", false, ""},
        {"return 'no number'", false, ""},
        {"return 3", true, "WebView Lua: unknown return code from onLinkClicked()\n"},
        {"return -1", true, "WebView Lua: unknown return code from onLinkClicked()\n"},
        {"error('refused')", true, "WebView Lua: refused"},
    };
    for (Case const& c : cases)
    {
        // Each case gets a new view, because a loaded link would change the page for the next one.
        // The view is deleted at the end of the turn.
        viewWithPage("<title>Start</title>");
        run(std::string("view:setOnLinkClickedCallback(function(v, url) clicked = url; ") + c.callback + " end)");
        // The relative address is resolved against the page, so the callback receives the full
        // one.
        HeadlessWebEngine::navigate(page(), "next.html", WebEngine::NAVIGATION_LINK_CLICKED);
        std::string const log = logged([&] { settle(); });
        // An empty text is found in any log, so this line checks only the cases that expect a
        // message. The next line makes sure that the others logged nothing.
        EXPECT_EQ(log.find(c.log) != std::string::npos, true) << c.callback << ": " << log;
        EXPECT_EQ(log.find("WebView Lua: ") != std::string::npos, *c.log != 0) << c.callback << ": " << log;
        EXPECT_EQ(global("clicked"), "http://example.org/next.html") << c.callback;
        run("title = view:executeJavaScript('document.title')\nview:delete()");
        // The title tells which document the view holds: "Next" only if the link was loaded.
        EXPECT_EQ(global("title"), c.loads ? "Next" : "Start") << c.callback;
    }
    viewWithPage("");
    HeadlessWebEngine::navigate(page(), "next.html", WebEngine::NAVIGATION_LINK_CLICKED);
    settle();
    run("title = view:executeJavaScript('document.title')");
    EXPECT_EQ(global("title"), "Next") << "without a callback links load";
}

TEST_F(WebViewLuaFixture, ALinkCallbackGetsAtMost150BytesOfTheUrl)
{
    viewWithPage("");
    run("view:setOnLinkClickedCallback(function(v, url) clicked = url; return 0 end)");
    // The address has 19 + 200 = 219 characters, so the callback gets its first 150 and the rest
    // is cut off.
    std::string const url = "http://example.org/" + std::string(200, 'x');
    HeadlessWebEngine::navigate(page(), url, WebEngine::NAVIGATION_LINK_CLICKED);
    settle();
    EXPECT_EQ(global("clicked"), url.substr(0, 150));
}

TEST_F(WebViewLuaFixture, PageCallsReachOnlyTheAllowedNamespace)
{
    viewWithPage("");
    // The function onEvent exists both in Game.ui and as a global. Both record into Game.ui.calls,
    // so that field would show a call that got through by either way. The function f records how
    // many arguments it got and the first of them.
    run("Game = { ui = { calls = '', onEvent = function(a, b) Game.ui.calls = Game.ui.calls .. type(a) .. ':' .. tostring(a) .. ','"
        " .. type(b) .. ':' .. tostring(b) .. ';' end,"
        " f = function(...) Game.ui.calls = Game.ui.calls .. select('#', ...) .. ':' .. tostring((...)) .. ';' end } }\n"
        "onEvent = Game.ui.onEvent");
    // The text passes through a Lua string and then a JavaScript string, hence the layers of
    // backslashes. The script in the page runs at once, but the Lua function is called in
    // settle(), so its log is captured there.
    auto call = [&](char const* text) {
        run(std::string("view:executeJavaScript(\"callLuaFunction(") + text + ")\")");
        return logged([&] { settle(); });
    };
    call("\\\"onEvent('x', 2)\\\"");
    EXPECT_EQ(global("calls"), "") << "closed until a namespace is allowed";
    EXPECT_EQ(m_lua->globals().getTable("Game").getTable("ui").getString("calls"), "");

    run("view:allowCallsFromJavaScript('Game.ui')");
    struct Case
    {
        // A quoted argument arrives as a string, an unquoted one as a number. Text that is no
        // number becomes 0, so abc and the two empty arguments of f(,) are all 0, while 1e2 is
        // 100. A malformed call is dropped without a log, but a function missing from the
        // namespace is logged.
        char const* text;
        char const* calls;
        char const* log;
    } const cases[] = {
        {"\\\"onEvent('x', 2)\\\"", "string:x,number:2;", ""},
        {"'f()'", "0:nil;", ""},
        {"'f(,)'", "2:0;", ""},
        {"'f(abc)'", "1:0;", ""},
        {"'f(1e2)'", "1:100;", ""},
        {"'f(1)x'", "", ""},
        {"'missing(1)'", "", "WebView Lua: attempt to call a nil value"},
    };
    for (Case const& c : cases)
    {
        run("Game.ui.calls = ''");
        std::string const log = call(c.text);
        EXPECT_EQ(m_lua->globals().getTable("Game").getTable("ui").getString("calls"), c.calls) << c.text;
        EXPECT_EQ(log.find(c.log) != std::string::npos, true) << c.text << ": " << log;
        EXPECT_EQ(log.find("WebView Lua: ") != std::string::npos, *c.log != 0) << c.text << ": " << log;
    }
    // A call from a page must leave the Lua stack at the height it had, since it does not run on
    // behalf of a script that would clean up.
    int const top = lua_gettop(m_lua->lua());
    call("'f(1)'");
    EXPECT_EQ(lua_gettop(m_lua->lua()), top);
}

TEST_F(WebViewLuaFixture, ANamespaceThatIsNoTableIsLoggedNotRaised)
{
    viewWithPage("");
    run("Game = { count = 3, ui = {} }\nfunction Game.ui.f() called = 'yes' end");
    struct Case
    {
        // The path is looked up part by part when the page calls, so allowing a bad one raises no
        // error at that point. The log names the part where the lookup stopped: Nothing is nil
        // already, so here is never reached.
        char const* ns;
        char const* log;
    } const cases[] = {
        {"Game.count", "WebView Lua: Game.count is a number, not a table\n"},
        {"Nothing.here", "WebView Lua: Nothing is a nil, not a table\n"},
        {"Game..ui.", ""},
    };
    for (Case const& c : cases)
    {
        run(std::string("called = 'no'\nview:allowCallsFromJavaScript('") + c.ns + "')\nview:executeJavaScript(\"callLuaFunction('f()')\")");
        EXPECT_EQ(logged([&] { settle(); }), c.log) << c.ns;
    }
    // The flag is set back to 'no' before each case, so 'yes' comes from the last one, where
    // "Game..ui." leads to Game.ui.
    EXPECT_EQ(global("called"), "yes") << "empty parts are passed over";
}

TEST_F(WebViewLuaFixture, ScriptsRunInThePageNowOrAfterItsTurn)
{
    viewWithPage("<script>var n = 1;</script>");
    // executeJavaScript returns the result as text, empty for a statement without a value. The
    // asynchronous script has not run yet when c is read, so c is still the old 1; it takes effect
    // once the loop has turned.
    run("a = view:executeJavaScript('n + 1')\nb = view:executeJavaScript('var z = 1;')\n"
        "view:asyncExecuteJavaScript('n = 40')\nc = view:executeJavaScript('n')");
    EXPECT_EQ(global("a"), "2");
    EXPECT_EQ(global("b"), "");
    EXPECT_EQ(global("c"), "1");
    settle();
    run("d = view:executeJavaScript('n')");
    EXPECT_EQ(global("d"), "40");
}

TEST_F(WebViewLuaFixture, ShowHideAndTheViewsLeftWhenTheStateCloses)
{
    run("view = WebView.new(0, 0, 1, 1)\nview:show()\nview:hide()\nkept = WebView.new(0, 0, 2, 2)");
    // Hiding makes the page fully transparent but keeps it in the engine.
    EXPECT_FLOAT_EQ(m_engine->pages().at(0)->alpha(), 0);
    EXPECT_EQ(m_engine->pages().size(), 2u);
    // Neither view was deleted by the script, and their pages must still be gone once the module
    // and the interpreter are. The fixture's destructor resets both pointers again, which does
    // nothing when they are empty.
    m_module.reset();
    m_lua.reset();
    EXPECT_TRUE(m_engine->pages().empty());
}

TEST_F(WebViewLuaFixture, EndToEndABundlePageAndTheScriptTalkBothWays)
{
    ::mkdir(m_dir.file("bundle/html").c_str(), 0700);
    // The function buy passes the item and its place in the basket as a call text: for the first
    // sword that is onBuy('sword', 1). The function added stores a total, shows the basket size in
    // the title and returns the totals joined by a plus sign.
    m_dir.write("bundle/html/shop.html",
                "<html><head><title>Shop</title><script>\n"
                "var basket = [];\n"
                "function buy(item) { callLuaFunction(\"onBuy('\" + item + \"', \" + (basket.length + 1) + \")\"); }\n"
                "function added(total) { basket.push(total); document.title = 'Shop (' + basket.length + ')'; return basket.join('+'); }\n"
                "</script></head><body></body></html>");
    // The loaded callback stores the title, shows the view and buys a sword. The page then calls
    // shop.onBuy with "sword" and 1, which logs "sword x1" and runs added(10) in the page, whose
    // result "10" becomes the answer.
    run("shop = { log = {} }\n"
        "function shop.onBuy(item, count) table.insert(shop.log, item .. ' x' .. count);"
        " shop.answer = view:executeJavaScript('added(' .. count * 10 .. ')') end\n"
        "view = WebView.new(0, 0, 640, 960)\n"
        "view:allowCallsFromJavaScript('shop')\n"
        "view:setOnPageLoadedCallback(function(v, ok, title) shop.title = title; v:show(); v:executeJavaScript(\"buy('sword')\") end)\n"
        "view:loadLocalPage('html/shop.html')");
    // One settle() is enough for the whole exchange, since each step queues the next.
    settle();
    // The handle refers to the live table, so the answer read through it after the second purchase
    // is the new one.
    lua::LuaTable shop = m_lua->globals().getTable("shop");
    EXPECT_EQ(shop.getString("title"), "Shop");
    run("first = shop.log[1]");
    EXPECT_EQ(global("first"), "sword x1");
    EXPECT_EQ(shop.getString("answer"), "10");
    // The basket holds one total by now, so the shield gets the count 2. onBuy then runs
    // added(20), which makes the answer "10+20" and the page title "Shop (2)".
    run("view:executeJavaScript(\"buy('shield')\")");
    settle();
    run("second = shop.log[2]");
    EXPECT_EQ(global("second"), "shield x2");
    EXPECT_EQ(shop.getString("answer"), "10+20");
    run("pageTitle = view:executeJavaScript('document.title')");
    EXPECT_EQ(global("pageTitle"), "Shop (2)");
}
} // namespace
