/*
 * Gives a native object its own Lua table, through which scripts reach its functions and native
 * code calls script functions. The constructor stores the native pointer at index 0, the globals
 * under "_G" and the table itself under "this".
 */
#include <lua/LuaObject.h>
#include <lang/Assert.h>
#include <lua.hpp>

namespace lua
{
LuaObject::LuaObject(LuaState* luastate) : LuaTable(luastate)
{
    ORV_ASSERT(luastate);
    lua_State* lua = luastate->lua();
    LuaStackRestore restore(lua);
    LuaState::pushTable(lua, this);
    lua_pushlightuserdata(lua, this);
    lua_rawseti(lua, -2, 0);
    lua_pushstring(lua, "_G");
    LuaState::pushTable(lua, &luastate->globals());
    lua_rawset(lua, -3);
    lua_pushstring(lua, "this");
    lua_pushvalue(lua, -2);
    lua_rawset(lua, -3);
}

LuaObject::~LuaObject()
{
}

void LuaObject::registerClosure(char const* name, LuaFunctor const* lf, int (*dispatch)(lua_State*))
{
    // A closure dispatches to the object in its functor, so it must be this one.
    ORV_ASSERT(lf->obj == this);
    LuaStackRestore restore(luaState());
    luaState()->pushFunctorClosure(*lf, dispatch);
    storeClosure(name);
}

// Consumes the closure on top of the stack: the last pop takes both it and the table.
void LuaObject::storeClosure(char const* name)
{
    lua_State* lua = luaState()->lua();
    LuaState::pushTable(lua, this);
    lua_pushstring(lua, name);
    lua_pushvalue(lua, -3);
    lua_rawset(lua, -3);
    lua_pop(lua, 2);
}

void LuaObject::call(char const* name)
{
    LuaState* luastate = luaState();
    LuaStackRestore restore(luastate);
    pushMember(name);
    luastate->call(0, 0);
}
} // namespace lua
