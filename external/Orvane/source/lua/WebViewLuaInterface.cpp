/*
 * Exposes native web views to Lua as light userdata with a shared metatable. The constructor
 * registers the module through a protected call if the platform supports web views. From then on
 * the module's new function creates a view, hands it with its observer to the state's LiveWebViews
 * and gives Lua the bare pointer. Each method looks that pointer up again before it touches the
 * view, so a script that kept a deleted view gets a Lua error. Callbacks live as registry
 * reference numbers on the view, where the observer reads them.
 */
#include <lua/WebViewLuaInterface.h>
#include "LiveWebViews.h"
#include <pf/WebView.h>
#include <lua.hpp>
#include <memory>

namespace lua
{
namespace
{
// Each function below runs guarded: C++ exceptions become Lua errors. They raise Lua errors
// of their own only before any C++ object with a destructor is alive.

/** The view at argument 1: one of this state that was not deleted, else a Lua argument error. */
WebViewLuaObserver* checkView(lua_State* lua)
{
    // lua_touserdata would return a pointer for full userdata too, so the type is settled before
    // the lookup.
    if (lua_type(lua, 1) != LUA_TLIGHTUSERDATA)
    {
        luaL_typerror(lua, 1, WebViewLuaInterface::s_metaTableName);
        return nullptr;
    }
    WebViewLuaObserver* observer = LiveWebViews::of(lua).find(lua_touserdata(lua, 1));
    if (!observer)
        luaL_argerror(lua, 1, "not a live web view (deleted, or not made by WebView.new)");
    return observer;
}

// Releases a callback reference and leaves -1, which the observer takes as no callback; calling it
// again then does nothing.
void forget(lua_State* lua, int& ref)
{
    if (ref >= 0)
        luaL_unref(lua, LUA_REGISTRYINDEX, ref);
    ref = -1;
}

/** A function at argument 2 becomes the callback; anything else clears it. */
void setCallback(lua_State* lua, int& ref)
{
    // The old callback goes before the new argument is examined, so replacing one does not leak
    // its registry slot.
    forget(lua, ref);
    if (lua_type(lua, 2) != LUA_TFUNCTION)
        return;
    // luaL_ref pops what it stores, so it gets a copy and argument 2 stays in place.
    lua_pushvalue(lua, 2);
    ref = luaL_ref(lua, LUA_REGISTRYINDEX);
}

int newView(lua_State* lua)
{
    int const x = static_cast<int>(luaL_checkinteger(lua, 1));
    int const y = static_cast<int>(luaL_checkinteger(lua, 2));
    int const width = static_cast<int>(luaL_checkinteger(lua, 3));
    int const height = static_cast<int>(luaL_checkinteger(lua, 4));
    LiveWebViews& live = LiveWebViews::of(lua);
    // A raw pointer outlives the block below. The owning pointers must be gone before
    // luaL_getmetatable, which may raise a Lua error and jump past destructors.
    pf::WebView* view = nullptr;
    {
        lang::Ptr<pf::WebView> made = new pf::WebView(x, y, width, height);
        std::unique_ptr<WebViewLuaObserver> observer(new WebViewLuaObserver(made, live.state()));
        // The raw observer pointer has to be taken now, because observer is empty once it has been
        // moved into live.
        made->setObserver(observer.get());
        live.add(made, std::move(observer));
        view = made;
    }
    lua_pushlightuserdata(lua, view);
    luaL_getmetatable(lua, WebViewLuaInterface::s_metaTableName);
    // Lua keeps one metatable for all light userdata of a state, not one per pointer. Other light
    // userdata therefore gets these methods too, and checkView has to tell the live views apart.
    lua_setmetatable(lua, -2);
    return 1;
}

int deleteView(lua_State* lua)
{
    pf::WebView* view = checkView(lua)->view();
    // Both references are released while the view is still registered; remove comes last because
    // the view must not be used after it.
    forget(lua, view->m_onPageLoadedRef);
    forget(lua, view->m_onLinkClickedRef);
    LiveWebViews::of(lua).remove(view);
    return 0;
}

int show(lua_State* lua)
{
    checkView(lua)->view()->show();
    return 0;
}

int hide(lua_State* lua)
{
    checkView(lua)->view()->hide();
    return 0;
}

int loadPage(lua_State* lua)
{
    WebViewLuaObserver* observer = checkView(lua);
    char const* url = luaL_checkstring(lua, 2);
    observer->view()->loadUrl(url);
    return 0;
}

int loadLocalPage(lua_State* lua)
{
    WebViewLuaObserver* observer = checkView(lua);
    char const* path = luaL_checkstring(lua, 2);
    observer->view()->loadLocalUrl(path);
    return 0;
}

int reloadPage(lua_State* lua)
{
    checkView(lua)->view()->reload();
    return 0;
}

int setOnLinkClickedCallback(lua_State* lua)
{
    setCallback(lua, checkView(lua)->view()->m_onLinkClickedRef);
    return 0;
}

int setOnPageLoadedCallback(lua_State* lua)
{
    setCallback(lua, checkView(lua)->view()->m_onPageLoadedRef);
    return 0;
}

int allowCallsFromJavaScript(lua_State* lua)
{
    WebViewLuaObserver* observer = checkView(lua);
    char const* ns = luaL_checkstring(lua, 2);
    observer->setAllowedNamespace(ns);
    return 0;
}

int executeJavaScript(lua_State* lua)
{
    WebViewLuaObserver* observer = checkView(lua);
    // Passed on as a zero-terminated string, so anything after an embedded zero byte is dropped.
    char const* code = luaL_checkstring(lua, 2);
    std::unique_ptr<std::string> const result = observer->view()->executeJavaScript(code);
    // A null result becomes an empty string, so the script gets a string in both cases but cannot
    // tell them apart.
    if (result)
        lua_pushlstring(lua, result->data(), result->size());
    else
        lua_pushstring(lua, "");
    return 1;
}

int asyncExecuteJavaScript(lua_State* lua)
{
    WebViewLuaObserver* observer = checkView(lua);
    char const* code = luaL_checkstring(lua, 2);
    observer->view()->asyncExecuteJavaScript(code);
    return 0;
}

/** Registers the module in the state at argument 1 unless its metatable is there. */
int registerModule(lua_State* lua)
{
    LuaState* state = static_cast<LuaState*>(lua_touserdata(lua, 1));
    // Returns 0 when the name is already taken, so a second registration in the same state changes
    // nothing.
    if (!luaL_newmetatable(lua, WebViewLuaInterface::s_metaTableName))
        return 0;
    LiveWebViews::install(lua, state);
    // The metatable serves as its own __index, which is how view:show() finds the function stored
    // in it.
    lua_pushvalue(lua, -1);
    lua_setfield(lua, -2, "__index");
    // With a null name luaL_register fills the table on top of the stack, here the metatable. The
    // named call after it leaves the module table on top, where the constants are then set.
    luaL_register(lua, nullptr, WebViewLuaInterface::webView_m);
    luaL_register(lua, WebViewLuaInterface::s_tableName, WebViewLuaInterface::webView_f);
    // The constants are strings, yet a callback can return them: onLinkClicked reads the answer
    // with lua_tointeger, which turns "2" into 2.
    lua_pushstring(lua, "0");
    lua_setfield(lua, -2, "DONT_LOAD_PAGE");
    lua_pushstring(lua, "1");
    lua_setfield(lua, -2, "LOAD_PAGE_INTO_WEBVIEW");
    lua_pushstring(lua, "2");
    lua_setfield(lua, -2, "LOAD_PAGE_INTO_EXTERNAL_BROWSER");
    return 0;
}
} // namespace

framework::App* WebViewLuaInterface::s_app = nullptr;
WebViewLuaInterface* WebViewLuaInterface::s_instance = nullptr;
char const* const WebViewLuaInterface::s_tableName = "WebView";
char const* const WebViewLuaInterface::s_metaTableName = "quenta.webview";

luaL_Reg const WebViewLuaInterface::webView_f[] = {
    {"new", &LuaState::guardedFunction<newView>},
    {nullptr, nullptr},
};

// luaL_register stops at the null pair, so that entry must stay last.
luaL_Reg const WebViewLuaInterface::webView_m[] = {
    {"delete", &LuaState::guardedFunction<deleteView>},
    {"show", &LuaState::guardedFunction<show>},
    {"hide", &LuaState::guardedFunction<hide>},
    {"loadPage", &LuaState::guardedFunction<loadPage>},
    {"loadLocalPage", &LuaState::guardedFunction<loadLocalPage>},
    {"reloadPage", &LuaState::guardedFunction<reloadPage>},
    {"setOnLinkClickedCallback", &LuaState::guardedFunction<setOnLinkClickedCallback>},
    {"setOnPageLoadedCallback", &LuaState::guardedFunction<setOnPageLoadedCallback>},
    {"allowCallsFromJavaScript", &LuaState::guardedFunction<allowCallsFromJavaScript>},
    {"executeJavaScript", &LuaState::guardedFunction<executeJavaScript>},
    {"asyncExecuteJavaScript", &LuaState::guardedFunction<asyncExecuteJavaScript>},
    {nullptr, nullptr},
};

WebViewLuaInterface::WebViewLuaInterface(framework::App* app, LuaState* state) : LuaObject(state)
{
    // Set even where web views are unsupported; then no module is registered and s_instance keeps
    // its old value.
    s_app = app;
    if (!pf::WebView::isWebViewSupported())
        return;
    lua_State* lua = state->lua();
    LuaStackRestore restore(lua);
    lua_pushcfunction(lua, &LuaState::guardedFunction<registerModule>);
    // The state travels as argument 1 because a plain C function is handed nothing but the
    // lua_State.
    lua_pushlightuserdata(lua, state);
    state->call(1, 0);
    s_instance = this;
}

WebViewLuaInterface::~WebViewLuaInterface()
{
    // A later interface may have taken over s_instance, so only the one it points at clears it.
    if (s_instance == this)
        s_instance = nullptr;
}
} // namespace lua
