/*
 * Records the height of a Lua stack and sets it back on scope exit, also when an exception leaves
 * the scope.
 */
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua.hpp>

namespace lua
{
LuaStackRestore::LuaStackRestore(LuaState* luastate) : m_lua(luastate->lua()), m_top(lua_gettop(m_lua))
{
}

LuaStackRestore::LuaStackRestore(lua_State* lua) : m_lua(lua), m_top(lua_gettop(lua))
{
}

LuaStackRestore::~LuaStackRestore()
{
    lua_settop(m_lua, m_top);
}
} // namespace lua
