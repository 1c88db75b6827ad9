#ifndef LUA_LUABUDGET_H
#define LUA_LUABUDGET_H

#include <cstddef>
#include <memory>

namespace lua
{
class LuaState;

/**
 * While it lives, the Lua code that the state runs is held to a budget, for text that nobody
 * vouches for: a number of virtual-machine instructions, a number of bytes allocated beyond
 * what the state held when the budget began, and strings without methods, so that ("x"):rep()
 * and the like cannot reach the string library. Running past the instructions raises
 * lua::LuaException "Lua code ran past its budget of {0} instructions", which no pcall inside
 * can catch; running out of bytes fails as Lua's "not enough memory".
 *
 * Only protected calls (lua::LuaState::call, compile, lua::LuaTable::read) may run while it
 * lives, and a state has one budget at a time.
 */
class LuaBudget
{
public:
    LuaBudget(LuaState& state, long instructions, size_t bytes);
    ~LuaBudget();

    LuaBudget(LuaBudget const&) = delete;
    LuaBudget& operator=(LuaBudget const&) = delete;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};
} // namespace lua

#endif
