/*
 * Turns each navigation into a chain of run loop tasks: request asks the delegate, start posts the
 * load, and complete gets the text, replaces the script context and runs the document's scripts.
 * Scripts call back into the page through the private ScriptContext::Page methods, for navigation,
 * timers and logging. Because request only posts, a script that navigates does not replace its own
 * context while it runs. Delegate calls can release the page, so the steps around them hold a
 * reference to it.
 */
#include "HeadlessPage.h"
#include "HtmlDocument.h"
#include "Url.h"

namespace host
{
HeadlessWebEngine::HeadlessPage::HeadlessPage(HeadlessWebEngine& engine, RunLoop& loop, Frame const& frame)
    : WebEngine::Page(loop, frame), m_engine(&engine), m_script(new web::ScriptContext(*this, "")), m_loadTask(0),
      m_lastTimer(0)
{
}

HeadlessWebEngine::HeadlessPage::~HeadlessPage()
{
    // The load task and the timers capture a bare this, so they must be cancelled before the page
    // goes.
    if (m_loadTask != 0)
        loop().cancel(m_loadTask);
    clearTimers();
    m_engine->forget(this);
}

void HeadlessWebEngine::HeadlessPage::loadUrl(std::string const& url)
{
    request(url, NAVIGATION_OTHER, true, nullptr);
}

void HeadlessWebEngine::HeadlessPage::loadHtml(std::string const& html, std::string const& baseUrl)
{
    request(baseUrl.empty() ? std::string("about:blank") : baseUrl, NAVIGATION_OTHER, true, std::make_shared<std::string const>(html));
}

void HeadlessWebEngine::HeadlessPage::reload()
{
    // Nothing happens until a first load has set m_url. A document given as text is loaded again
    // from m_html; a null m_html makes complete fetch the URL.
    if (!m_url.empty())
        request(m_url, NAVIGATION_RELOAD, true, m_html);
}

bool HeadlessWebEngine::HeadlessPage::evaluate(std::string const& script, std::string& result)
{
    return m_script->evaluate(script, result);
}

void HeadlessWebEngine::HeadlessPage::bringToFront()
{
    m_engine->raise(this);
}

void HeadlessWebEngine::HeadlessPage::userNavigation(std::string const& url, NavigationType type)
{
    request(web::resolveUrl(m_url, url), type, true, nullptr);
}

void HeadlessWebEngine::HeadlessPage::navigate(std::string const& url, bool mainFrame)
{
    request(web::resolveUrl(m_url, url), NAVIGATION_OTHER, mainFrame, nullptr);
}

void HeadlessWebEngine::HeadlessPage::request(std::string const& url, NavigationType type, bool mainFrame, Text html)
{
    post([this, url = web::escapeUrl(url), type, mainFrame, html] {
        // Keeps the page alive through the delegate call, and is the one reference released()
        // counts when the owner has let go.
        lang::Ptr<HeadlessPage> const self = this;
        bool const allowed = askDelegate(url, type);
        if (allowed && mainFrame && !released())
            start(url, html);
    });
}

void HeadlessWebEngine::HeadlessPage::start(std::string const& url, Text html)
{
    lang::Ptr<HeadlessPage> const self = this;
    // A load still waiting is superseded: two allowed navigations in quick succession report the
    // first as cancelled and load only the second.
    if (m_loadTask != 0)
    {
        loop().cancel(m_loadTask);
        m_loadTask = 0;
        tellFailed(Error{ERROR_DOMAIN_URL_LOADING, ERROR_CANCELLED, "cancelled"});
        if (released())
            return;
    }
    m_loadTask = loop().post([this, url, html] {
        m_loadTask = 0;
        complete(url, html);
    });
}

void HeadlessWebEngine::HeadlessPage::complete(std::string const& url, Text html)
{
    lang::Ptr<HeadlessPage> const self = this;
    std::string text;
    Error error;
    if (html)
        text = *html;
    else if (!m_engine->fetch(url, text, error))
    {
        tellFailed(error);
        return;
    }
    // Old timers go first; otherwise they would fire their ids into the new script context.
    clearTimers();
    web::HtmlDocument const document = web::HtmlDocument::parse(text);
    // Destroys the old context before the new one is constructed, so the two do not exist side by
    // side.
    m_script.reset();
    m_script.reset(new web::ScriptContext(*this, document.title));
    m_url = url;
    m_html = html;
    // Scripts run in the order of the parsed list, inline or fetched. One that cannot be fetched
    // is logged and the rest still run.
    for (web::HtmlDocument::Script const& script : document.scripts)
    {
        if (script.src.empty())
        {
            m_script->run(script.text, url);
            continue;
        }
        std::string const source = web::resolveUrl(url, script.src);
        std::string code;
        if (m_engine->fetch(source, code, error))
            m_script->run(code, source);
        else
            log("Cannot load the script " + source + ": " + error.description);
    }
    m_script->loaded();
    tellFinished();
}

int HeadlessWebEngine::HeadlessPage::setTimer(int64_t millis)
{
    // Ids start at 1 and are not reset by a new document, so an id kept from an old one does not
    // match a new timer.
    int const id = ++m_lastTimer;
    // The loop counts in microseconds: 250 milliseconds become 250000.
    m_timers[id] = loop().postAfter(millis * 1000, [this, id] {
        // Removed before firing, so a script that clears its own timer finds nothing to cancel.
        m_timers.erase(id);
        m_script->fire(id);
    });
    return id;
}

void HeadlessWebEngine::HeadlessPage::clearTimer(int id)
{
    auto const found = m_timers.find(id);
    if (found == m_timers.end())
        return;
    loop().cancel(found->second);
    m_timers.erase(found);
}

void HeadlessWebEngine::HeadlessPage::clearTimers()
{
    for (auto const& timer : m_timers)
        loop().cancel(timer.second);
    m_timers.clear();
}

void HeadlessWebEngine::HeadlessPage::log(std::string const& line)
{
    m_engine->log(line);
}
} // namespace host
