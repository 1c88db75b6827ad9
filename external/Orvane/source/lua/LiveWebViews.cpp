#include "LiveWebViews.h"
#include <lang/Assert.h>
#include <lua.hpp>
#include <new>
#include <utility>

namespace lua
{
namespace
{
// Its address is the registry key of the set.
char const s_key = 0;

LiveWebViews** slotOf(lua_State* lua)
{
    lua_pushlightuserdata(lua, const_cast<char*>(&s_key));
    lua_rawget(lua, LUA_REGISTRYINDEX);
    LiveWebViews** slot = static_cast<LiveWebViews**>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    return slot;
}
} // namespace

void LiveWebViews::install(lua_State* lua, LuaState* state)
{
    if (slotOf(lua))
        return;
    lua_pushlightuserdata(lua, const_cast<char*>(&s_key));
    LiveWebViews** slot = static_cast<LiveWebViews**>(lua_newuserdata(lua, sizeof(LiveWebViews*)));
    *slot = nullptr;
    lua_newtable(lua);
    lua_pushcfunction(lua, &LiveWebViews::collect);
    lua_setfield(lua, -2, "__gc");
    lua_setmetatable(lua, -2);
    lua_rawset(lua, LUA_REGISTRYINDEX);
    // Made once the block that frees it is in place, so that a Lua error above leaks nothing.
    *slot = new LiveWebViews(state);
}

LiveWebViews& LiveWebViews::of(lua_State* lua)
{
    LiveWebViews** slot = slotOf(lua);
    ORV_ASSERT(slot && *slot);
    return **slot;
}

int LiveWebViews::collect(lua_State* lua)
{
    LiveWebViews** slot = static_cast<LiveWebViews**>(lua_touserdata(lua, 1));
    delete *slot;
    *slot = nullptr;
    return 0;
}

WebViewLuaObserver* LiveWebViews::find(void const* view) const
{
    auto const found = m_views.find(view);
    return found == m_views.end() ? nullptr : found->second.observer.get();
}

void LiveWebViews::add(pf::WebView* view, std::unique_ptr<WebViewLuaObserver> observer)
{
    Entry& entry = m_views[view];
    entry.view = view;
    entry.observer = std::move(observer);
}

void LiveWebViews::remove(pf::WebView* view)
{
    auto const found = m_views.find(view);
    if (found == m_views.end())
        return;
    // Out of the set before it goes: destroying a view may run code that looks it up.
    Entry entry = std::move(found->second);
    m_views.erase(found);
    // The view first: while it lives, it may still call its observer.
    entry.view = nullptr;
    entry.observer.reset();
}
} // namespace lua
