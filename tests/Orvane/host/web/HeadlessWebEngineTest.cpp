/*
 * Exercises HeadlessWebEngine, which loads pages from files, from documents registered under a URL
 * or from HTML passed in, and runs their scripts without showing anything. A load goes through the
 * run loop in steps: one pass asks the delegate, and a later one replaces the document and reports
 * the end or a failure. Recorder writes the delegate calls down as strings, while eval looks into
 * the page by running a script in it. Timers and animations follow the virtual clock, so they move
 * on only when a test runs the loop to a later time.
 */
#include <host/HeadlessWebEngine.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

using host::HeadlessWebEngine;
using host::WebEngine;

namespace
{
/** Writes down each delegate call; navigations are allowed unless decide says otherwise. */
class Recorder : public WebEngine::Delegate
{
public:
    std::vector<std::string> calls;
    std::function<bool(std::string const&, WebEngine::NavigationType)> decide;

    bool shouldStartLoad(std::string const& url, WebEngine::NavigationType type) override
    {
        // Written down before decide runs, so a refused navigation, or one in which decide drops
        // the page, still appears in the list.
        calls.push_back("ask " + std::to_string(type) + " " + url);
        return decide ? decide(url, type) : true;
    }
    void didFinishLoad() override { calls.push_back("finish"); }
    void didFailLoad(WebEngine::Error const& error) override
    {
        calls.push_back("fail " + std::to_string(error.domain) + " " + std::to_string(error.code));
    }
};

// Start of the entry for a navigation that neither the user nor a reload caused; the tests append
// the URL.
std::string const ASK_OTHER = "ask " + std::to_string(WebEngine::NAVIGATION_OTHER) + " ";

class HeadlessWebFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    // The clock, loop, engine and page are each built from the one before, so their order matters.
    // The page also comes after m_recorder, which it knows as its delegate, and so is let go
    // before it.
    lang::Ptr<host::VirtualClock> m_clock = new host::VirtualClock(0);
    lang::Ptr<host::RunLoop> m_loop = new host::RunLoop(m_clock);
    lang::Ptr<HeadlessWebEngine> m_engine = new HeadlessWebEngine(*m_loop);
    Recorder m_recorder;
    lang::Ptr<WebEngine::Page> m_page = m_engine->createPage(nullptr, WebEngine::Frame{0, 0, 320, 480});

    HeadlessWebFixture() { m_page->setDelegate(&m_recorder); }

    /** Runs what is due until nothing more is; timers later than now stay. */
    void settle()
    {
        // runOnce returns how much it ran, and nothing here moves the clock forward, so a timer
        // set for later does not keep this going.
        while (m_loop->runOnce() > 0)
        {
        }
    }

    // evaluate leaves result alone when the script gives no value or fails, so "(none)" stands for
    // both.
    std::string eval(std::string const& script)
    {
        std::string result = "(none)";
        m_page->evaluate(script, result);
        return result;
    }

    std::string bundleFile(std::string const& name, std::string const& text)
    {
        m_dir.write(name, text);
        return WebEngine::fileUrl(m_dir.file(name));
    }
};

TEST_F(HeadlessWebFixture, ALoadAsksFinishesOnALaterPassAndRunsThePagesScripts)
{
    // The script reads the title parsed before it and writes it back longer, giving "News!". This
    // shows that the title is in place when scripts run and that scripts can change it.
    std::string const url = bundleFile("page.html", "<title>News</title><script>var loaded = 1 + 1;"
                                                    "document.title = document.title + '!';</script>");
    m_page->loadUrl(url);
    EXPECT_TRUE(m_recorder.calls.empty()) << "never inside the call";
    m_loop->runOnce();
    // The first pass only asks. The document is replaced on a later one, so url() is still empty
    // here.
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + url}));
    EXPECT_EQ(m_page->url(), "") << "not loaded before the next pass";
    settle();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + url, "finish"}));
    EXPECT_EQ(m_page->url(), url);
    EXPECT_EQ(eval("loaded"), "2");
    EXPECT_EQ(eval("document.title"), "News!");
}

TEST_F(HeadlessWebFixture, ANewerLoadCancelsTheOneInProgress)
{
    m_engine->setDocument("http://example.org/a", "<title>A</title>");
    m_engine->setDocument("http://example.org/b", "<title>B</title>");
    m_page->loadUrl("http://example.org/a");
    m_page->loadUrl("http://example.org/b");
    settle();
    // Both loads are asked about before the first one fails, so it is the newer load being
    // accepted that cancels the older one. Only the newer one finishes.
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + "http://example.org/a", ASK_OTHER + "http://example.org/b",
                                                          "fail 0 -999", "finish"}));
    EXPECT_EQ(eval("document.title"), "B");
}

TEST_F(HeadlessWebFixture, FailedLoadsKeepThePageShownAndSayWhy)
{
    m_engine->setDocument("http://example.org/kept", "<title>Kept</title>");
    m_page->loadUrl("http://example.org/kept");
    settle();
    // The delegate is asked even about a URL that cannot be loaded, and the failure follows. A
    // folder counts as a missing file, and an http address that was not registered with
    // setDocument as an unknown host.
    struct Case
    {
        std::string url;
        int code;
    } const cases[] = {
        {WebEngine::fileUrl(m_dir.file("missing.html")), WebEngine::ERROR_FILE_DOES_NOT_EXIST},
        {WebEngine::fileUrl(m_dir.path()), WebEngine::ERROR_FILE_DOES_NOT_EXIST},
        {"http://unknown.example.org/", WebEngine::ERROR_CANNOT_FIND_HOST},
        {"ftp://example.org/x", WebEngine::ERROR_UNSUPPORTED_URL},
        {"no scheme", WebEngine::ERROR_BAD_URL},
    };
    for (Case const& c : cases)
    {
        m_recorder.calls.clear();
        m_page->loadUrl(c.url);
        settle();
        EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + c.url, "fail 0 " + std::to_string(c.code)})) << c.url;
        EXPECT_EQ(m_page->url(), "http://example.org/kept");
        EXPECT_EQ(eval("document.title"), "Kept");
    }
}

TEST_F(HeadlessWebFixture, ARefusedNavigationLoadsNothing)
{
    m_recorder.decide = [](std::string const&, WebEngine::NavigationType) { return false; };
    // HTML passed in is asked about under its base URL. A refusal is not a failure: neither "fail"
    // nor "finish" follows.
    m_page->loadHtml("<title>T</title>", "file:///base/");
    settle();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + "file:///base/"}));
    EXPECT_EQ(m_page->url(), "");
}

TEST_F(HeadlessWebFixture, EvaluationGivesStringValuesOrNone)
{
    // The result is the value of the last expression, so "var x = 5; x * 2" gives 10, while a lone
    // declaration has none. Undefined, null, an exception and a syntax error all end as "(none)".
    // No page has been loaded, yet document and window are already there, with an empty title.
    struct Case
    {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"1 + 2", "3"},
        {"'text'", "text"},
        {"var x = 5; x * 2", "10"},
        {"true", "true"},
        {"[1, 2]", "1,2"},
        {"({})", "[object Object]"},
        {"undefined", "(none)"},
        {"null", "(none)"},
        {"var y = 1;", "(none)"},
        {"throw new Error('no')", "(none)"},
        {"syntax error (", "(none)"},
        {"document.title", ""},
        {"typeof window.setTimeout", "function"},
        {"window === this", "true"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(HeadlessWebFixture, ScriptNavigationsReachTheDelegate)
{
    m_page->loadHtml("<title>T</title>", "http://example.org/dir/page.html");
    settle();
    // Refuses URLs that begin with the 8 characters "js-call:" and allows the rest.
    m_recorder.decide = [](std::string const& url, WebEngine::NavigationType) { return url.compare(0, 8, "js-call:") != 0; };
    m_recorder.calls.clear();
    // The first frame is taken out again at once and its navigation is still asked about. The
    // second sits in a div that is not part of the document, so it is never asked about. The last
    // URL is relative and resolves against /dir/page.html to /dir/other.html; it is allowed, but
    // no document is registered there, hence the failure.
    eval("var f = document.createElement('iframe'); f.setAttribute('src', 'js-call:a(1)');"
         "document.documentElement.appendChild(f); f.parentNode.removeChild(f);"
         "var detached = document.createElement('IFRAME'); detached.setAttribute('src', 'js-call:never');"
         "document.createElement('div').appendChild(detached);"
         "window.location = 'js-call:b(2)';"
         "location.href = 'other.html';");
    settle();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{ASK_OTHER + "js-call:a(1)", ASK_OTHER + "js-call:b(2)",
                                                          ASK_OTHER + "http://example.org/dir/other.html",
                                                          "fail 0 " + std::to_string(WebEngine::ERROR_CANNOT_FIND_HOST)}));
    EXPECT_EQ(eval("document.title"), "T") << "a frame's navigation never replaces the document";
}

TEST_F(HeadlessWebFixture, UserNavigationsCarryTheirType)
{
    m_engine->setDocument("http://example.org/next.html", "<title>Next</title>");
    m_page->loadHtml("", "http://example.org/index.html");
    settle();
    m_recorder.calls.clear();
    // Stands for a click on a link: the relative address resolves against the base URL given to
    // loadHtml, and the type is passed on to the delegate.
    HeadlessWebEngine::navigate(*m_page, "next.html", WebEngine::NAVIGATION_LINK_CLICKED);
    settle();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{"ask " + std::to_string(WebEngine::NAVIGATION_LINK_CLICKED) +
                                                              " http://example.org/next.html",
                                                          "finish"}));
    m_recorder.calls.clear();
    // Asks again for the URL now shown, next.html and not index.html, this time with the reload
    // type.
    m_page->reload();
    settle();
    EXPECT_EQ(m_recorder.calls, (std::vector<std::string>{"ask " + std::to_string(WebEngine::NAVIGATION_RELOAD) +
                                                              " http://example.org/next.html",
                                                          "finish"}));
}

TEST_F(HeadlessWebFixture, TimersRunOnTheRunLoopsClockAndGoWithTheirDocument)
{
    // Covers a function with an extra argument, a string of code and a timer that is cleared.
    // Although its delay is 0, the code runs after onload.
    m_page->loadHtml("<script>var log = []; setTimeout(function (a) { log.push(a); }, 100, 'late');"
                     "setTimeout(\"log.push('code')\", 0); var c = setTimeout(function () { log.push('cleared'); }, 50);"
                     "clearTimeout(c); window.onload = function () { log.push('onload'); };</script>",
                     "file:///t.html");
    settle();
    EXPECT_EQ(eval("log.join()"), "onload,code");
    // Script delays are in milliseconds and the loop's clock in microseconds, so 100 becomes
    // 100000. At 99999 the timer must not have run, and 1 more makes it due. The cleared timer's
    // 50000 have passed by then as well.
    m_loop->runUntil(m_clock->now() + 99999);
    EXPECT_EQ(eval("log.join()"), "onload,code");
    m_loop->runUntil(m_clock->now() + 1);
    EXPECT_EQ(eval("log.join()"), "onload,code,late");

    // This timer would be due after 10000, but the document that set it is replaced first. It must
    // neither touch the new title nor stay behind in the loop.
    eval("setTimeout(function () { document.title = 'stale'; }, 10)");
    m_page->loadHtml("<title>fresh</title>", "file:///u.html");
    m_loop->runUntil(m_clock->now() + 1000000);
    EXPECT_EQ(eval("document.title"), "fresh");
    EXPECT_EQ(m_loop->pending(), 0u);
}

TEST_F(HeadlessWebFixture, ExternalScriptsLoadRelativeToThePageAndFailuresAreLogged)
{
    ::mkdir(m_dir.file("js").c_str(), 0700);
    m_dir.write("js/lib.js", "var fromLib = 'lib';");
    // The third script ends in a syntax error, so none of it runs and after is never set, although
    // that statement is correct by itself. The scripts before and after it still run.
    std::string const url = bundleFile("index.html", "<script src='js/lib.js'></script><script src='js/missing.js'></script>"
                                                     "<script>var after = fromLib + '!'; broken(</script><script>var last = 1;</script>");
    m_page->loadUrl(url);
    settle();
    EXPECT_EQ(eval("after"), "(none)") << "a failing script stops only itself";
    EXPECT_EQ(eval("fromLib"), "lib");
    EXPECT_EQ(eval("last"), "1");
    // One line for the missing file and one for the syntax error, in page order. The failed eval
    // of after above adds none.
    ASSERT_EQ(m_engine->consoleLines().size(), 2u);
    EXPECT_NE(m_engine->consoleLines()[0].find("missing.js"), std::string::npos);
    EXPECT_NE(m_engine->consoleLines()[1].find("SyntaxError"), std::string::npos);
}

TEST_F(HeadlessWebFixture, OpacityAndFrameAnimateOverRunLoopTime)
{
    m_page->setAlpha(0);
    m_page->animateAlpha(1, 500000);
    EXPECT_FLOAT_EQ(m_page->alpha(), 0);
    m_loop->runUntil(m_clock->now() + 250000);
    // Opacity changes in steps, so halfway through it is only near 0.5.
    EXPECT_NEAR(m_page->alpha(), 0.5f, 0.05f);
    // Begins while the opacity is still changing, so both run side by side: the frame is done at
    // 350000 and the opacity at 500000, both before the loop stops at 550000.
    m_page->animateFrame(WebEngine::Frame{10, 20, 100, 200}, 100000);
    m_loop->runUntil(m_clock->now() + 300000);
    EXPECT_FLOAT_EQ(m_page->alpha(), 1);
    EXPECT_FLOAT_EQ(m_page->frame().x, 10);
    EXPECT_FLOAT_EQ(m_page->frame().height, 200);
    EXPECT_FALSE(m_page->isAnimating());
    EXPECT_EQ(m_loop->pending(), 0u);

    m_page->animateAlpha(0.2f, 500000);
    // If the animation went on, it would end at 0.2 within the time run below.
    m_page->setAlpha(0);
    m_loop->runUntil(m_clock->now() + 1000000);
    EXPECT_FLOAT_EQ(m_page->alpha(), 0) << "set at once ends the animation";
}

TEST_F(HeadlessWebFixture, PagesStackInTheOrderTheyWereBroughtToFront)
{
    lang::Ptr<WebEngine::Page> second = m_engine->createPage(nullptr, WebEngine::Frame{0, 0, 1, 1});
    // The list runs from back to front: a new page goes on top, and bringToFront moves a page to
    // the end.
    EXPECT_EQ(m_engine->pages(), (std::vector<WebEngine::Page*>{m_page, second}));
    m_page->bringToFront();
    EXPECT_EQ(m_engine->pages(), (std::vector<WebEngine::Page*>{second, m_page}));
    // The engine's list does not keep a page alive; letting go of the last pointer takes the page
    // out of it.
    second = nullptr;
    EXPECT_EQ(m_engine->pages(), (std::vector<WebEngine::Page*>{m_page}));
}

TEST_F(HeadlessWebFixture, TheOwnerMayLetThePageGoInsideADelegateCall)
{
    // Drops the test's only pointer to the page while the page is in the middle of asking. The
    // engine has to get through the rest of that call, and the true returned here must not lead to
    // a load.
    m_recorder.decide = [this](std::string const&, WebEngine::NavigationType) {
        m_page = nullptr;
        return true;
    };
    m_engine->setDocument("http://example.org/", "<title>x</title>");
    m_page->loadUrl("http://example.org/");
    m_page->loadUrl("http://example.org/");
    settle();
    // Two loads were requested, but the second goes with the page: there is one question, with no
    // "finish" or "fail" after it, and nothing is left waiting in the loop.
    EXPECT_EQ(m_recorder.calls.size(), 1u);
    EXPECT_TRUE(m_engine->pages().empty());
    EXPECT_EQ(m_loop->pending(), 0u);
}
} // namespace
