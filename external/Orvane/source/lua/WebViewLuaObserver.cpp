/*
 * Carries web view events into Lua. A finished page load or a clicked link fetches the callback
 * whose registry reference the view holds and calls it protected; a call given as text is parsed
 * and run as a function inside the allowed namespace table. Failures of the called Lua code are
 * logged and go no further. The event methods copy m_state into a local and read no member after
 * the call, and LuaStackRestore puts the stack back on each way out.
 */
#include <lua/WebViewLuaObserver.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <pf/WebView.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/String.h>
#include <lang/Throwable.h>
#include <lua.hpp>
#include <cstdlib>
#include <exception>

namespace lua
{
namespace
{
void logFailure(char const* message)
{
    lang::Debug::printf("WebView Lua: %s\n", message);
}

/**
 * Calls the function below the nargs arguments protected; a failure is logged. The observer may
 * be gone when it returns (the callback may delete its view), so it takes no member.
 */
bool callLogged(LuaState* state, int nargs, int nresults)
{
    try
    {
        state->call(nargs, nresults);
        return true;
    }
    catch (lang::Throwable const& e)
    {
        logFailure(e.getMessage().format().c_str());
    }
    catch (std::exception const& e)
    {
        logFailure(e.what());
    }
    return false;
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}
} // namespace

WebViewLuaObserver::WebViewLuaObserver(pf::WebView* view, LuaState* state) : m_view(view), m_state(state)
{
}

void WebViewLuaObserver::onUrlLoadCompleted(bool success, std::string const& title, pf::WebView* view)
{
    pf::WebView* const instance = view;
    ORV_ASSERT(instance);
    // A negative reference is what the Lua interface leaves when no callback is set.
    if (instance->m_onPageLoadedRef < 0)
        return;
    LuaState* const state = m_state;
    lua_State* const lua = state->lua();
    LuaStackRestore restore(lua);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, instance->m_onPageLoadedRef);
    lua_pushlightuserdata(lua, instance);
    lua_pushboolean(lua, success ? 1 : 0);
    // Pushed with its length, so a title containing zero bytes arrives whole.
    lua_pushlstring(lua, title.data(), title.size());
    callLogged(state, 3, 0);
}

// Asks the Lua callback what to do with a link. Without a callback, after a failed call or on an
// answer out of range, the page loads in the web view.
int WebViewLuaObserver::onLinkClicked(std::string const& url, pf::WebView* view)
{
    pf::WebView* const instance = view;
    ORV_ASSERT(instance);
    if (instance->m_onLinkClickedRef < 0)
        return pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW;
    LuaState* const state = m_state;
    lua_State* const lua = state->lua();
    LuaStackRestore restore(lua);
    lua_rawgeti(lua, LUA_REGISTRYINDEX, instance->m_onLinkClickedRef);
    lua_pushlightuserdata(lua, instance);
    // A longer URL reaches the callback cut to MAX_LINK_BYTES; the cut counts bytes, not
    // characters.
    lua_pushlstring(lua, url.data(), std::min(url.size(), MAX_LINK_BYTES));
    if (!callLogged(state, 2, 1))
        return pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW;
    // A callback that returns nothing leaves nil here, which reads as 0, the value the module
    // publishes as DONT_LOAD_PAGE.
    lua_Integer const decision = lua_tointeger(lua, -1);
    if (decision < pf::WebViewObserver::DONT_LOAD_PAGE || decision > pf::WebViewObserver::LOAD_PAGE_INTO_EXTERNAL_BROWSER)
    {
        lang::Debug::printf("WebView Lua: unknown return code from onLinkClicked()\n");
        return pf::WebViewObserver::LOAD_PAGE_INTO_WEBVIEW;
    }
    return static_cast<int>(decision);
}

// Runs a call such as add(1, 'x') inside the namespace. With m_namespace "app.api" it goes from
// the globals to app, then to api, and calls add from there with the number 1 and the string x. An
// empty namespace permits no call at all.
void WebViewLuaObserver::callLuaFunction(std::string const& call)
{
    if (m_namespace.empty())
        return;
    ParsedCall const parsed = parseCall(call);
    if (!parsed.valid)
        return;
    LuaState* const state = m_state;
    lua_State* const lua = state->lua();
    LuaStackRestore restore(lua);
    try
    {
        state->pushTable(lua, &state->globals());
        std::string path;
        for (std::string const& part : lang::string::split(m_namespace, "."))
        {
            if (part.empty())
                continue;
            path += (path.empty() ? "" : ".") + part;
            state->pushString(part);
            // Each table found stays on the stack, so -2 is the current table once the next key is
            // pushed; restore drops the whole chain.
            state->getTable(-2);
            if (lua_type(lua, -1) != LUA_TTABLE)
            {
                lang::Debug::printf("WebView Lua: %s is a %s, not a table\n", path.c_str(), luaL_typename(lua, -1));
                return;
            }
        }
        // The result is not checked for being a function: a missing name gives nil, and calling
        // that fails in callLogged, which logs it.
        state->pushString(parsed.functionName);
        state->getTable(-2);
        for (size_t i = 0; i < parsed.arguments.size(); ++i)
        {
            // strtod yields 0 when it can convert nothing, so an unquoted word such as true is
            // passed as 0.
            if (parsed.isNumber[i])
                lua_pushnumber(lua, std::strtod(parsed.arguments[i].c_str(), nullptr));
            else
                state->pushString(parsed.arguments[i]);
        }
    }
    catch (lang::Throwable const& e)
    {
        logFailure(e.getMessage().format().c_str());
        return;
    }
    callLogged(state, static_cast<int>(parsed.arguments.size()), 0);
}

// Splits text of the form name(arg, arg). The first closing parenthesis must be the last
// character: f(1,2) gives f with two numbers, while f(1); and f((1)) stay invalid. Since valid is
// set at the very end, each early return hands back an invalid result.
ParsedCall WebViewLuaObserver::parseCall(std::string const& call)
{
    ParsedCall parsed;
    size_t const open = call.find('(');
    if (open == std::string::npos || open == 0)
        return parsed;
    size_t const close = call.find(')', open);
    if (close == std::string::npos || close + 1 != call.size())
        return parsed;
    parsed.functionName = call.substr(0, open);
    std::vector<std::string> pieces = lang::string::split(call.substr(open + 1, close - open - 1), ",");
    // Without this, f() would be called with one empty argument, which would arrive as the number
    // 0.
    if (pieces.size() == 1 && pieces[0].empty())
        pieces.clear();
    for (std::string const& piece : pieces)
    {
        std::string argument = lang::string::trim(piece);
        // The opening quote alone decides the type: '5' is passed as a string, 5 as a number.
        bool const text = !argument.empty() && isQuote(argument[0]);
        if (text)
            argument.erase(0, 1);
        if (!argument.empty() && isQuote(argument.back()))
            argument.pop_back();
        parsed.arguments.push_back(argument);
        // Kept parallel to arguments, since callLuaFunction reads both with the same index.
        parsed.isNumber.push_back(!text);
    }
    parsed.valid = true;
    return parsed;
}
} // namespace lua
