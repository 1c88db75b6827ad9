#ifndef LUA_WEBVIEWLUAOBSERVER_H
#define LUA_WEBVIEWLUAOBSERVER_H

#include <pf/WebViewObserver.h>
#include <string>
#include <vector>

namespace lua
{
class LuaState;

/** A call text a page sent, taken apart. */
struct ParsedCall
{
    bool valid = false;
    std::string functionName;
    std::vector<std::string> arguments;
    /** One per argument: a number rather than a string. */
    std::vector<bool> isNumber;
};

/**
 * The Lua side of one web view made by the WebView module: it runs the script's page-loaded and
 * link-clicked callbacks and turns the page's call texts into calls of functions in the one
 * namespace the script allowed (none at first). Every Lua failure is logged with the prefix
 * "WebView Lua: " and goes no further.
 */
class WebViewLuaObserver : public pf::WebViewObserver
{
public:
    WebViewLuaObserver(pf::WebView* view, LuaState* state);

    /** The page-loaded callback, with (view, success, title). */
    void onUrlLoadCompleted(bool success, std::string const& title, pf::WebView* view) override;
    /** The link callback's answer for (view, the URL's first 150 bytes); 1 without a callback or after a failure. */
    int onLinkClicked(std::string const& url, pf::WebView* view) override;
    /** Calls the function the text names, in the allowed namespace, with its arguments. */
    void callLuaFunction(std::string const& call) override;

    /** A dotted path of global tables, such as "Game.ui"; empty closes the bridge. */
    void setAllowedNamespace(std::string const& ns) { m_namespace = ns; }
    std::string const& allowedNamespace() const { return m_namespace; }
    pf::WebView* view() const { return m_view; }

    /**
     * name(arg, ...) with nothing after the ")": arguments split at every comma, trimmed, strings
     * when they start with a quote (a quote at either end is dropped), numbers otherwise.
     */
    static ParsedCall parseCall(std::string const& call);

    /** The longest URL a link callback is given, in bytes. */
    static constexpr size_t MAX_LINK_BYTES = 150;

private:
    pf::WebView* m_view;
    LuaState* m_state;
    std::string m_namespace;
};
} // namespace lua

#endif
