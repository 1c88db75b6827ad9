/*
 * Holds a Lua function from native code through a reference in the state's registry, which keeps
 * it from being collected. An empty handle has no state and a reference of -1.
 */
#include <lua/LuaFunction.h>
#include "RegistryReference.h"
#include <lua.hpp>

namespace lua
{
LuaFunction::LuaFunction() : m_luastate(nullptr), m_ref(-1)
{
}

LuaFunction::LuaFunction(LuaState* luastate, int index) : m_luastate(luastate), m_ref(-1)
{
    lua_State* lua = luastate->lua();
    // luaL_ref pops what it stores, so a copy is pushed and the caller's stack stays as it was.
    lua_pushvalue(lua, index);
    m_ref = luaL_ref(lua, LUA_REGISTRYINDEX);
}

LuaFunction::LuaFunction(LuaFunction const& other) : lang::Object(), m_luastate(nullptr), m_ref(-1)
{
    *this = other;
}

LuaFunction& LuaFunction::operator=(LuaFunction const& other)
{
    detail::assignReference(m_luastate, m_ref, other.m_luastate, other.m_ref);
    return *this;
}

LuaFunction::~LuaFunction()
{
    release();
}

void LuaFunction::release()
{
    detail::releaseReference(m_luastate, m_ref);
}

void LuaFunction::getRef() const
{
    ORV_ASSERT(m_luastate && m_ref >= 0);
    lua_rawgeti(m_luastate->lua(), LUA_REGISTRYINDEX, m_ref);
}
} // namespace lua
