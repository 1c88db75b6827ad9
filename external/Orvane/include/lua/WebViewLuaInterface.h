#ifndef LUA_WEBVIEWLUAINTERFACE_H
#define LUA_WEBVIEWLUAINTERFACE_H

#include <lua/LuaObject.h>

struct luaL_Reg;

namespace framework
{
class App;
}

namespace lua
{
/**
 * The scripts' web views: the global table WebView with new(x, y, width, height) and the link
 * decisions DONT_LOAD_PAGE "0", LOAD_PAGE_INTO_WEBVIEW "1" and LOAD_PAGE_INTO_EXTERNAL_BROWSER
 * "2", and views (light userdata with the metatable "quenta.webview") whose methods are called
 * with a colon: view:loadPage(url), view:show(), view:delete(). A method accepts only a view of
 * this state that was not deleted; anything else is a Lua argument error. Each view has a
 * WebViewLuaObserver. The views left when the state closes go with it. Main thread only.
 */
class WebViewLuaInterface : public LuaObject
{
public:
    /** Registers the module in the state unless it is there already. */
    WebViewLuaInterface(framework::App* app, LuaState* state);
    /** The registration stays in the state. */
    ~WebViewLuaInterface() override;

    static framework::App* s_app;
    /** The module object alive last made, null once it is gone. */
    static WebViewLuaInterface* s_instance;
    static char const* const s_tableName;
    static char const* const s_metaTableName;
    static luaL_Reg const webView_f[];
    static luaL_Reg const webView_m[];
};
} // namespace lua

#endif
