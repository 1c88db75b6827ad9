#ifndef LUA_LUAARGUMENTEXCEPTION_H
#define LUA_LUAARGUMENTEXCEPTION_H

#include <lua/LuaException.h>

namespace lua
{
class LuaState;

/**
 * A script called a native function with arguments it does not take. Unlike the engine's other
 * failures it crosses Lua as an ordinary Lua error, so the script's own pcall can catch it (and
 * read its message with the call stack); uncaught, the native caller receives this exception.
 */
class LuaArgumentException : public LuaException
{
public:
    explicit LuaArgumentException(lang::Format const& msg) : LuaException(msg) {}
};

/**
 * Throws LuaArgumentException "Wrong arguments to {function}: {condition}" followed by the
 * script's call stack. For the argument checks of raw methods, in place of fatal assertions:
 *
 *     ORV_LUA_ARGUMENTS(lua, "res.drawString", count >= 4 && count <= 6);
 */
[[noreturn]] void throwArgumentError(LuaState* luastate, char const* function, char const* condition);

/** Throws as throwArgumentError unless ok. */
inline void checkArguments(LuaState* luastate, bool ok, char const* function, char const* condition)
{
    if (__builtin_expect(!ok, 0))
        throwArgumentError(luastate, function, condition);
}
} // namespace lua

/** checkArguments with the condition's own text. */
#define ORV_LUA_ARGUMENTS(luastate, function, condition) \
    ::lua::checkArguments((luastate), (condition), (function), #condition)

#endif
