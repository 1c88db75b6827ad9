/*
 * Tests the web view against a headless engine whose pages come from documents set by the test or
 * files in a temporary bundle. Scripts run in these pages, call the bridge functions that the view
 * injects after a load, and so reach the observer or the view itself. The observer writes each
 * call into a log, and the tests compare the whole log, so an extra or missing call fails. Work is
 * queued on the run loop: a test acts, calls settle(), then looks. Fades also need the virtual
 * clock to move.
 */
#include "PlatformFixture.h"
#include "iOS/WebViewImpl_iOS.h"
#include <pf/WebView.h>
#include <host/HeadlessWebEngine.h>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using host::HeadlessWebEngine;
using host::WebEngine;

namespace
{
class Observer : public pf::WebViewObserver
{
public:
    std::vector<std::string> calls;
    // The answer to a clicked link: 0 drops it, 2 opens it outside the view, and 1 or another
    // value such as 7 loads it in the view.
    int decision = 1;
    // Runs at the end of the load callback, after the log entry is made, so it may destroy the
    // view.
    std::function<void()> onLoaded;

    void onUrlLoadCompleted(bool success, std::string const& title, pf::WebView* view) override
    {
        // A call that names a view other than the observer's own gets a suffix, which makes the
        // exact log comparisons fail.
        calls.push_back(std::string(success ? "loaded " : "failed ") + title + (view == m_webView ? "" : " (other view)"));
        if (onLoaded)
            onLoaded();
    }
    int onLinkClicked(std::string const& url, pf::WebView*) override
    {
        calls.push_back("link " + url);
        return decision;
    }
    void callLuaFunction(std::string const& call) override { calls.push_back("call " + call); }
};

class WebViewFixture : public PlatformFixture
{
protected:
    lang::Ptr<HeadlessWebEngine> m_engine;
    Observer m_observer;

    // Tests that change the settings call this again after restart(), because the new platform has
    // no headless engine yet and the old engine is tied to the old platform's loop.
    void SetUp() override
    {
        PlatformFixture::SetUp();
        m_engine = new HeadlessWebEngine(loop());
        platform().setWebEngine(m_engine);
    }

    /** Runs what is due, pass after pass, until nothing more is. */
    void settle()
    {
        while (loop().runOnce() > 0)
        {
        }
    }

    // The index follows the stacking order, which show() changes by moving its page to the back of
    // the list. Keep a pointer when a test needs the same page later; at() throws when there is no
    // such page.
    WebEngine::Page& page(size_t i = 0) { return *m_engine->pages().at(i); }

    lang::Ptr<pf::WebView> loadedView(std::string const& html)
    {
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 640, 960);
        view->setObserver(&m_observer);
        m_engine->setDocument("http://example.org/page.html", html);
        view->loadUrl("http://example.org/page.html");
        settle();
        // Forgets the first load, so a test sees just the calls that it causes itself.
        m_observer.calls.clear();
        return view;
    }

    // Stands in "(none)" for a null result, which keeps it apart from a script that returns an
    // empty string.
    std::string run(pf::WebView& view, std::string const& code)
    {
        std::unique_ptr<std::string> result = view.executeJavaScript(code);
        return result ? *result : "(none)";
    }
};

// Each prefix of the dotted name gets its own guarded line, from the outside in, because a script
// cannot assign Quenta.Platform before Quenta exists. The guards keep objects that the page
// already has. With no functions, as for Game, just the guard and the version remain.
TEST(WebViewInjection, TheNamespaceCodeForTheViewsOwnFunctions)
{
    EXPECT_EQ(pf::WJWebViewController::assembleInjectionCode("Quenta.Platform.WebView", {"show", "hide"}, 1),
              "if (typeof(Quenta) == 'undefined') { Quenta = {}; };\n"
              "if (typeof(Quenta.Platform) == 'undefined') { Quenta.Platform = {}; };\n"
              "if (typeof(Quenta.Platform.WebView) == 'undefined') { Quenta.Platform.WebView = {}; };\n"
              "Quenta.Platform.WebView.version = 1;\n"
              "Quenta.Platform.WebView.show = function() { callWebViewFunction('Quenta.Platform.WebView.show');};\n"
              "Quenta.Platform.WebView.hide = function() { callWebViewFunction('Quenta.Platform.WebView.hide');};\n");
    EXPECT_EQ(pf::WJWebViewController::assembleInjectionCode("Game", {}, 12),
              "if (typeof(Game) == 'undefined') { Game = {}; };\nGame.version = 12;\n");
}

TEST_F(WebViewFixture, AfterEachLoadThePageHasTheBridgeAndTheObserverTheTitle)
{
    // The page defines the outermost object itself, so injection has to add Platform inside it and
    // leave mine alone.
    lang::Ptr<pf::WebView> view = loadedView("<title>News</title><script>var Quenta = {mine: 1};</script>");
    EXPECT_EQ(run(*view, "typeof callLuaFunction + typeof callWebViewFunction"), "functionfunction");
    EXPECT_EQ(run(*view, "Quenta.mine + ':' + Quenta.Platform.WebView.version"), "1:1") << "an object of the page's own is kept";
    view->reload();
    settle();
    // The first load was cleared from the log, so this one entry is the reload's.
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"loaded News"}));
}

TEST_F(WebViewFixture, ACallTextReachesTheObserverWithItsEscapesUndone)
{
    lang::Ptr<pf::WebView> view = loadedView("");
    // Covers both layers of escaping: JavaScript resolves its own first, then the bridge undoes
    // percent escapes, so %20 becomes a space. A percent sign without two hex digits stays as it
    // is, as in f(100%). The sequence %FF decodes to a byte that is not UTF-8, and the call is
    // dropped, which the null stands for.
    struct Case
    {
        char const* argument;
        char const* expected;
    } const cases[] = {
        {"'gotoLevel(3)'", "gotoLevel(3)"},
        {"\"say(\\\"hello world\\\", 'x')\"", "say(\"hello world\", 'x')"},
        {"encodeURIComponent(\"say('a b', 2)\")", "say('a b', 2)"},
        {"'u(\\u00fc)'", "u(\xc3\xbc)"},
        {"'f(100%)'", "f(100%)"},
        {"'bad(%FF)'", nullptr},
    };
    for (Case const& c : cases)
    {
        m_observer.calls.clear();
        run(*view, std::string("callLuaFunction(") + c.argument + ")");
        settle();
        std::vector<std::string> const expected =
            c.expected ? std::vector<std::string>{std::string("call ") + c.expected} : std::vector<std::string>{};
        EXPECT_EQ(m_observer.calls, expected) << c.argument;
    }
}
TEST_F(WebViewFixture, ThePageShowsAndHidesTheViewWithoutTheObserver)
{
    lang::Ptr<pf::WebView> view = loadedView("");
    EXPECT_FLOAT_EQ(page().alpha(), 0) << "invisible until shown";
    run(*view, "Quenta.Platform.WebView.show()");
    settle();
    // The fade lasts half a second of virtual time, so the clock has to move before the view is
    // fully visible.
    loop().runUntil(m_clock->now() + 500000);
    EXPECT_FLOAT_EQ(page().alpha(), 1);
    run(*view, "Quenta.Platform.WebView.hide()");
    settle();
    EXPECT_FLOAT_EQ(page().alpha(), 0);
    // Only the full names of show and hide act: reload is not among them, and show without its
    // namespace is not recognised.
    run(*view, "callWebViewFunction('Quenta.Platform.WebView.reload'); callWebViewFunction('show')");
    settle();
    EXPECT_FLOAT_EQ(page().alpha(), 0) << "other names do nothing";
    // A reload would have logged a load, so the empty log also proves that the reload name did
    // nothing.
    EXPECT_TRUE(m_observer.calls.empty());
}

TEST_F(WebViewFixture, ShowFadesInOverHalfASecondAboveTheOtherViews)
{
    lang::Ptr<pf::WebView> first = new pf::WebView(0, 0, 10, 10);
    lang::Ptr<pf::WebView> second = new pf::WebView(0, 0, 10, 10);
    // Taken before show(), which reorders the list and would make page(0) the other view.
    WebEngine::Page* firstPage = &page(0);
    first->show();
    EXPECT_EQ(m_engine->pages().back(), firstPage);
    // Half of the 500000 microseconds gives an alpha near 0.5; the tolerance leaves room for the
    // size of a fade step.
    loop().runUntil(m_clock->now() + 250000);
    EXPECT_NEAR(firstPage->alpha(), 0.5f, 0.05f);
    first->hide();
    EXPECT_FLOAT_EQ(firstPage->alpha(), 0) << "at once";
    // Moves past the time when the fade would have finished: hide() must have stopped it, or a
    // late step would make the view visible again.
    loop().runUntil(m_clock->now() + 500000);
    EXPECT_FLOAT_EQ(firstPage->alpha(), 0);
    EXPECT_TRUE(firstPage->hasTransparentBackground());
    first = nullptr;
    EXPECT_EQ(m_engine->pages().size(), 1u) << "a destroyed view leaves at once";
}

TEST_F(WebViewFixture, ClickedLinksGoAsTheObserverDecides)
{
    m_settings.openUrls = true;
    // The opener is a command that just succeeds, so an opened link counts as opened without
    // starting a browser.
    m_settings.opener = "/bin/true";
    restart();
    SetUp();
    m_engine->setDocument("http://example.org/next.html", "<title>Next</title>");
    struct Case
    {
        int decision;
        bool loads;
        bool opens;
    } const cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {7, true, false}};
    for (Case const& c : cases)
    {
        lang::Ptr<pf::WebView> view = loadedView("<title>Start</title>");
        m_observer.decision = c.decision;
        // Requests pile up over the cases, so each case compares with the count before its own
        // click.
        size_t const requests = platform().launcher().requests().size();
        // The address is relative and the page resolves it, so the observer must see the full one.
        HeadlessWebEngine::navigate(page(), "next.html", WebEngine::NAVIGATION_LINK_CLICKED);
        settle();
        std::vector<std::string> expected{"link http://example.org/next.html"};
        if (c.loads)
            expected.push_back("loaded Next");
        EXPECT_EQ(m_observer.calls, expected) << c.decision;
        EXPECT_EQ(run(*view, "document.title"), c.loads ? "Next" : "Start") << c.decision;
        ASSERT_EQ(platform().launcher().requests().size(), requests + (c.opens ? 1 : 0)) << c.decision;
        if (c.opens)
        {
            EXPECT_EQ(platform().launcher().requests().back().url, "http://example.org/next.html");
            EXPECT_TRUE(platform().launcher().requests().back().opened);
        }
    }
}

TEST_F(WebViewFixture, OnlyClickedLinksAreTheObserversToDecide)
{
    lang::Ptr<pf::WebView> view = loadedView("");
    // Would refuse every navigation put to the observer. All the types below still load and log no
    // link call, which shows that it was not asked.
    m_observer.decision = 0;
    m_engine->setDocument("http://example.org/form", "<title>Form</title>");
    WebEngine::NavigationType const types[] = {WebEngine::NAVIGATION_FORM_SUBMITTED, WebEngine::NAVIGATION_BACK_FORWARD,
                                               WebEngine::NAVIGATION_RELOAD, WebEngine::NAVIGATION_OTHER};
    for (WebEngine::NavigationType type : types)
    {
        m_observer.calls.clear();
        HeadlessWebEngine::navigate(page(), "form", type);
        settle();
        EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"loaded Form"})) << type;
    }
}

TEST_F(WebViewFixture, FailedLoadsAreReportedAndACancelCountsAsCompleted)
{
    lang::Ptr<pf::WebView> view = loadedView("<title>Shown</title>");
    m_engine->setDocument("http://example.org/b", "<title>B</title>");
    // The second load starts before the first has finished and cancels it. The cancelled one is
    // reported as loaded, with the title of the page still showing, hence "loaded Shown" ahead of
    // "loaded B".
    view->loadUrl("http://example.org/slow");
    view->loadUrl("http://example.org/b");
    settle();
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"loaded Shown", "loaded B"}));
    m_observer.calls.clear();
    view->loadUrl("http://nowhere.example.org/");
    settle();
    // A failed load has no title, so nothing follows the space.
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"failed "}));
}

TEST_F(WebViewFixture, LocalPagesComeFromTheBundle)
{
    m_settings.bundleFolder = m_dir.file("bundle");
    restart();
    SetUp();
    ::mkdir(m_settings.bundleFolder.c_str(), 0700);
    ::mkdir((m_settings.bundleFolder + "/html").c_str(), 0700);
    m_dir.write("bundle/html/news.html", "<title>News</title><script>var base = location.href;</script>");
    m_dir.write("bundle/top.html", "<title>Top</title>");
    m_dir.write("bundle/html/v.2.html", "<title>Two dots</title>");
    ::mkdir((m_settings.bundleFolder + "/v1.2").c_str(), 0700);
    m_dir.write("bundle/v1.2/in.html", "<title>Dotted folder</title>");
    m_dir.write("bundle/html/bad.html", "<title>\xff\xfe</title>");
    // A null title means that no load is reported at all, neither as done nor as failed. The
    // extension is looked for after the last dot of the last path part, so v.2.html and
    // v1.2/in.html both work, while html, html/ and a/b/c have none. A leading slash is accepted.
    // The file bad.html exists, but its bytes are not UTF-8.
    struct Case
    {
        char const* path;
        char const* title;
    } const cases[] = {
        {"html/news.html", "News"}, {"top.html", "Top"},       {"html/v.2.html", "Two dots"}, {"html/missing.html", nullptr},
        {"html/bad.html", nullptr}, {"html", nullptr},         {"", nullptr},              {"html/.html", nullptr},
        {"html/", nullptr},         {"/html/news.html", "News"}, {"a/b/c", nullptr},
        {"v1.2/in.html", "Dotted folder"},
    };
    for (Case const& c : cases)
    {
        lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
        view->setObserver(&m_observer);
        m_observer.calls.clear();
        view->loadLocalUrl(c.path);
        settle();
        std::vector<std::string> const expected =
            c.title ? std::vector<std::string>{std::string("loaded ") + c.title} : std::vector<std::string>{};
        EXPECT_EQ(m_observer.calls, expected) << c.path;
    }
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    view->loadLocalUrl("html/news.html");
    settle();
    char real[PATH_MAX];
    // The page's address has symbolic links resolved, and the temporary folder may lie behind one,
    // so the expected path is resolved too.
    ASSERT_TRUE(::realpath(m_dir.file("bundle/html/news.html").c_str(), real));
    EXPECT_EQ(run(*view, "base"), WebEngine::fileUrl(real)) << "relative links resolve inside the bundle";
}

TEST_F(WebViewFixture, TheRectangleBecomesPointsOfTheMainScreen)
{
    // From system version 4.0 the rectangle is divided by the screen scale: 21 pixels at scale 2
    // become 10.5 points and 51 become 25.5. Version 3.2 keeps the numbers unchanged even though
    // the scale is 2.
    struct Case
    {
        char const* osVersion;
        float scale;
        int rect[4];
        float points[4];
    } const cases[] = {
        {"4.3.3", 2, {0, 0, 640, 960}, {0, 0, 320, 480}},
        {"4.0", 2, {10, 21, 100, 51}, {5, 10.5f, 50, 25.5f}},
        {"5.1", 1, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"3.2", 2, {0, 0, 640, 960}, {0, 0, 640, 960}},
    };
    for (Case const& c : cases)
    {
        m_settings.osVersion = c.osVersion;
        m_settings.screenScale = c.scale;
        restart();
        SetUp();
        lang::Ptr<pf::WebView> view = new pf::WebView(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        WebEngine::Frame const f = page().frame();
        EXPECT_EQ((std::vector<float>{f.x, f.y, f.width, f.height}), (std::vector<float>(c.points, c.points + 4))) << c.osVersion;
    }
}

TEST_F(WebViewFixture, ScriptsRunNowOrAfterThePagesTurn)
{
    lang::Ptr<pf::WebView> view = loadedView("<script>var count = 0;</script>");
    // The result is the value of the last expression as text. A declaration and undefined give
    // none, and a thrown value gives none either without failing the call. The first case leaves
    // count at 1 for the checks below.
    struct Case
    {
        char const* code;
        char const* expected;
    } const cases[] = {{"count += 1", "1"}, {"var nothing = 1;", "(none)"}, {"undefined", "(none)"}, {"throw 1", "(none)"}};
    for (Case const& c : cases)
        EXPECT_EQ(run(*view, c.code), c.expected) << c.code;
    view->asyncExecuteJavaScript("count += 10; document.title = 'async'");
    EXPECT_EQ(run(*view, "count"), "1") << "not before the page's turn ends";
    settle();
    // The queued script has now run once: 1 + 10 = 11.
    EXPECT_EQ(run(*view, "count"), "11");
    EXPECT_EQ(run(*view, "typeof asyncExec"), "function");
}

TEST_F(WebViewFixture, TheObserverMayDestroyTheViewInsideItsCalls)
{
    lang::Ptr<pf::WebView> view = loadedView("<title>T</title>");
    // Clears the test's own reference from inside the callback, so the view goes away while it is
    // still reporting the load.
    m_observer.onLoaded = [&view] { view = nullptr; };
    view->reload();
    settle();
    EXPECT_EQ(m_observer.calls, (std::vector<std::string>{"loaded T"}));
    EXPECT_TRUE(m_engine->pages().empty());
    // Nothing queued for the destroyed view may remain, since it would run later with no view
    // behind it.
    EXPECT_EQ(loop().pending(), 0u);
}

TEST_F(WebViewFixture, WithoutAnObserverPagesStillLoad)
{
    lang::Ptr<pf::WebView> view = new pf::WebView(0, 0, 10, 10);
    view->setObserver(nullptr);
    EXPECT_EQ(view->getObserver(), nullptr);
    m_engine->setDocument("http://example.org/x", "<title>X</title>");
    view->loadUrl("http://example.org/x");
    settle();
    // The title X joined to "function" shows in one string that the page loaded and that the
    // bridge was injected without an observer.
    EXPECT_EQ(run(*view, "document.title + typeof callLuaFunction"), "Xfunction");
    // There is nobody to receive this call; it must simply have no effect.
    run(*view, "callLuaFunction('ignored()')");
    settle();
    EXPECT_TRUE(pf::WebView::isWebViewSupported());
}
} // namespace
