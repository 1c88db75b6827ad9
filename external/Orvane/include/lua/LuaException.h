#ifndef LUA_LUAEXCEPTION_H
#define LUA_LUAEXCEPTION_H

#include <lang/Exception.h>

namespace lua
{
/** Every Lua failure: interpreter creation, compile and run-time errors, a script's error, type checks. */
class LuaException : public lang::Exception
{
public:
    LuaException() {}
    explicit LuaException(lang::Format const& msg) : lang::Exception(msg) {}
};
} // namespace lua

#endif
