#include <lua/LuaFunction.h>
#include <lua.hpp>

namespace lua
{
LuaFunction::LuaFunction() : m_luastate(nullptr), m_ref(-1)
{
}

LuaFunction::LuaFunction(LuaState* luastate, int index) : m_luastate(luastate), m_ref(-1)
{
    lua_State* lua = luastate->lua();
    lua_pushvalue(lua, index);
    m_ref = luaL_ref(lua, LUA_REGISTRYINDEX);
}

LuaFunction::LuaFunction(LuaFunction const& other) : lang::Object(), m_luastate(nullptr), m_ref(-1)
{
    *this = other;
}

LuaFunction& LuaFunction::operator=(LuaFunction const& other)
{
    // Referenced before the old reference goes, so assigning a handle to itself keeps it.
    LuaState* luastate = nullptr;
    int ref = -1;
    if (other.m_luastate && other.m_ref >= 0)
    {
        lua_State* lua = other.m_luastate->lua();
        lua_rawgeti(lua, LUA_REGISTRYINDEX, other.m_ref);
        ref = luaL_ref(lua, LUA_REGISTRYINDEX);
        luastate = other.m_luastate;
    }
    release();
    m_luastate = luastate;
    m_ref = ref;
    return *this;
}

LuaFunction::~LuaFunction()
{
    release();
}

void LuaFunction::release()
{
    if (m_ref >= 0)
        luaL_unref(m_luastate->lua(), LUA_REGISTRYINDEX, m_ref);
    m_ref = -1;
    m_luastate = nullptr;
}

void LuaFunction::getRef() const
{
    ORV_ASSERT(m_luastate && m_ref >= 0);
    lua_rawgeti(m_luastate->lua(), LUA_REGISTRYINDEX, m_ref);
}
} // namespace lua
