#ifndef LUA_LUASTACKRESTORE_H
#define LUA_LUASTACKRESTORE_H

struct lua_State;

namespace lua
{
class LuaState;

/** Scope guard: puts the Lua stack top back where it was at construction. */
class LuaStackRestore
{
public:
    /** Guards the thread the state currently works on. */
    explicit LuaStackRestore(LuaState* luastate);
    explicit LuaStackRestore(lua_State* lua);
    ~LuaStackRestore();

    LuaStackRestore(LuaStackRestore const&) = delete;
    LuaStackRestore& operator=(LuaStackRestore const&) = delete;

private:
    lua_State* m_lua;
    int m_top;
};
} // namespace lua

#endif
