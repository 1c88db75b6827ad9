#ifndef HOST_WEB_HEADLESSPAGE_H
#define HOST_WEB_HEADLESSPAGE_H

#include <host/HeadlessWebEngine.h>
#include "ScriptContext.h"
#include <map>
#include <memory>
#include <string>

namespace host
{
/**
 * A page of the headless engine. Every navigation asks the delegate on a pass of its own; an
 * allowed one of the main frame loads on the next pass, replacing the document, its scripts and
 * its timers. Navigations of frames are asked about and then dropped: frames hold no documents.
 */
class HeadlessWebEngine::HeadlessPage : public WebEngine::Page, private web::ScriptContext::Page
{
public:
    HeadlessPage(HeadlessWebEngine& engine, RunLoop& loop, Frame const& frame);
    ~HeadlessPage() override;

    void loadUrl(std::string const& url) override;
    void loadHtml(std::string const& html, std::string const& baseUrl) override;
    void reload() override;
    bool evaluate(std::string const& script, std::string& result) override;
    std::string url() const override { return m_url; }
    void bringToFront() override;

    void userNavigation(std::string const& url, NavigationType type);

private:
    typedef std::shared_ptr<std::string const> Text;

    lang::Ptr<HeadlessWebEngine> m_engine;
    std::unique_ptr<web::ScriptContext> m_script;
    std::string m_url;
    /** The text of a document loaded as text, for reloading it. */
    Text m_html;
    RunLoop::TaskId m_loadTask;
    std::map<int, RunLoop::TaskId> m_timers;
    int m_lastTimer;

    void applyFrame() override {}
    void applyAlpha() override {}
    void applyBackground() override {}

    void navigate(std::string const& url, bool mainFrame) override;
    std::string currentUrl() const override { return m_url; }
    void reloadRequested() override { reload(); }
    int setTimer(int64_t millis) override;
    void clearTimer(int id) override;
    void log(std::string const& line) override;

    void request(std::string const& url, NavigationType type, bool mainFrame, Text html);
    void start(std::string const& url, Text html);
    void complete(std::string const& url, Text html);
    void runScripts(std::string const& html);
    void clearTimers();
    /** After a delegate call: only our own hold is left when the owner let the page go in it. */
    bool released() const { return references() == 1; }
};
} // namespace host

#endif
