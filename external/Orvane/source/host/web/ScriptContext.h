#ifndef HOST_WEB_SCRIPTCONTEXT_H
#define HOST_WEB_SCRIPTCONTEXT_H

#include <cstdint>
#include <string>

struct duk_hthread;

namespace host
{
namespace web
{
/**
 * One document's JavaScript, run by duktape: the global object is the window, with a small
 * document (title, createElement, documentElement, head, body; elements with attributes,
 * appendChild and removeChild), location, setTimeout, clearTimeout and console. Navigations,
 * timers and console lines go to the page that owns it. An iframe whose src is set navigates a
 * frame when it enters the document, as it does in a browser.
 */
class ScriptContext
{
public:
    /** What the scripts reach outside their document. Its calls must not re-enter the context. */
    class Page
    {
    public:
        virtual void navigate(std::string const& url, bool mainFrame) = 0;
        virtual std::string currentUrl() const = 0;
        virtual void reloadRequested() = 0;
        /** A timer that calls fire(id) after the delay; answers the id, above 0. */
        virtual int setTimer(int64_t millis) = 0;
        virtual void clearTimer(int id) = 0;
        virtual void log(std::string const& line) = 0;

    protected:
        ~Page() {}
    };

    /** @exception lang::Exception when the interpreter cannot be made. */
    ScriptContext(Page& page, std::string const& title);
    ~ScriptContext();
    ScriptContext(ScriptContext const&) = delete;
    ScriptContext& operator=(ScriptContext const&) = delete;

    /** Runs a script of the document; a failure is logged to the page, never thrown. */
    void run(std::string const& code, std::string const& name);
    /** The completion value as String() gives it; false for undefined, null or a failure. */
    bool evaluate(std::string const& code, std::string& result);
    /** Runs a due timer's function; one cleared or fired already is passed over. */
    void fire(int id);
    /** Calls window.onload when the document set one. */
    void loaded();

private:
    Page& m_page;
    duk_hthread* m_ctx;

    void callHook(char const* name, int id);
};
} // namespace web
} // namespace host

#endif
