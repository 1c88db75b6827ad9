#ifndef LUA_LIVEWEBVIEWS_H
#define LUA_LIVEWEBVIEWS_H

#include <lua/WebViewLuaObserver.h>
#include <pf/WebView.h>
#include <lang/Ptr.h>
#include <map>
#include <memory>

struct lua_State;

namespace lua
{
/**
 * The web views a Lua state made and has not deleted, each with its observer. Light userdata
 * carry no type, so a view argument counts only when it is found here. Kept in the state's
 * registry; what is left goes when the state closes.
 */
class LiveWebViews
{
public:
    /** Puts an empty set in the state's registry unless one is there; may raise a Lua error. */
    static void install(lua_State* lua, LuaState* state);
    /** The state's set; install() came first. */
    static LiveWebViews& of(lua_State* lua);

    LuaState* state() const { return m_state; }
    WebViewLuaObserver* find(void const* view) const;
    void add(pf::WebView* view, std::unique_ptr<WebViewLuaObserver> observer);
    /** Drops the view (it leaves the screen) and its observer. */
    void remove(pf::WebView* view);

private:
    struct Entry
    {
        lang::Ptr<pf::WebView> view;
        std::unique_ptr<WebViewLuaObserver> observer;
    };

    LuaState* m_state;
    std::map<void const*, Entry> m_views;

    explicit LiveWebViews(LuaState* state) : m_state(state) {}

    static int collect(lua_State* lua);
};
} // namespace lua

#endif
