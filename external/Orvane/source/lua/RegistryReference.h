#ifndef LUA_REGISTRYREFERENCE_H
#define LUA_REGISTRYREFERENCE_H

namespace lua
{
class LuaState;

namespace detail
{
/**
 * Makes the handle (luastate, ref) refer to the value of (otherState, otherRef) through a
 * reference of its own, or empties it when the other holds none. The new reference is taken
 * before the old one goes, so assigning a handle to itself keeps the value.
 */
void assignReference(LuaState*& luastate, int& ref, LuaState* otherState, int otherRef);

/** Releases the handle's reference, if any, and empties it. */
void releaseReference(LuaState*& luastate, int& ref);
} // namespace detail
} // namespace lua

#endif
