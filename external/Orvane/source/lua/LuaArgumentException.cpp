/*
 * Builds the message for a wrong argument from the function name, the condition that failed and
 * the Lua call stack, then throws it.
 */
#include <lua/LuaArgumentException.h>
#include <lua/LuaState.h>
#include <lang/throwError.h>

namespace lua
{
void throwArgumentError(LuaState* luastate, char const* function, char const* condition)
{
    lang::throwError(LuaArgumentException(lang::Format("Wrong arguments to {0}: {1}{2}", function, condition,
                                                       LuaState::getStackTrace(luastate->lua()))));
}
} // namespace lua
