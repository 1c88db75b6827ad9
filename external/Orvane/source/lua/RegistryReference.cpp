/*
 * Copies and drops Lua registry references kept as a state pointer plus an integer, where a
 * negative integer marks an empty handle.
 */
#include "RegistryReference.h"
#include <lua/LuaState.h>
#include <lua.hpp>

namespace lua
{
namespace detail
{
void assignReference(LuaState*& luastate, int& ref, LuaState* otherState, int otherRef)
{
    int copy = -1;
    if (otherState && otherRef >= 0)
    {
        lua_State* lua = otherState->lua();
        lua_rawgeti(lua, LUA_REGISTRYINDEX, otherRef);
        // A nil value makes luaL_ref return LUA_REFNIL, which is negative, so the handle then ends
        // up empty.
        copy = luaL_ref(lua, LUA_REGISTRYINDEX);
    }
    releaseReference(luastate, ref);
    if (copy >= 0)
    {
        luastate = otherState;
        ref = copy;
    }
}

void releaseReference(LuaState*& luastate, int& ref)
{
    // The state is dereferenced only for a held reference, so an empty handle may carry null.
    if (ref >= 0)
        luaL_unref(luastate->lua(), LUA_REGISTRYINDEX, ref);
    ref = -1;
    luastate = nullptr;
}
} // namespace detail
} // namespace lua
