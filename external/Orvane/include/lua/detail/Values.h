#ifndef LUA_DETAIL_VALUES_H
#define LUA_DETAIL_VALUES_H

#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/detail/Numbers.h>
#include <lua.hpp>
#include <string>
#include <tuple>
#include <type_traits>

namespace lua
{
namespace detail
{
template <class T>
inline constexpr bool unsupported = false;

/**
 * Reads a typed method's argument from the calling thread with a strict type check. The test
 * is inline; a mismatch goes through the state's checkType for its message.
 */
template <class T>
struct ArgumentReader
{
    static_assert(unsupported<T>, "typed Lua methods take float, int, unsigned int, bool or std::string arguments");
};

inline void expectType(lua_State* lua, LuaState* luastate, int index, int type)
{
    if (__builtin_expect(lua_type(lua, index) != type, 0))
        luastate->checkType(index, static_cast<LuaState::Type>(type));
}

template <>
struct ArgumentReader<float>
{
    static float read(lua_State* lua, LuaState* luastate, int index)
    {
        expectType(lua, luastate, index, LUA_TNUMBER);
        return static_cast<float>(lua_tonumber(lua, index));
    }
};

template <>
struct ArgumentReader<int>
{
    static int read(lua_State* lua, LuaState* luastate, int index)
    {
        expectType(lua, luastate, index, LUA_TNUMBER);
        return numberToInt(lua_tonumber(lua, index));
    }
};

template <>
struct ArgumentReader<unsigned int>
{
    static unsigned int read(lua_State* lua, LuaState* luastate, int index)
    {
        expectType(lua, luastate, index, LUA_TNUMBER);
        return numberToUnsigned(lua_tonumber(lua, index));
    }
};

template <>
struct ArgumentReader<bool>
{
    static bool read(lua_State* lua, LuaState* luastate, int index)
    {
        expectType(lua, luastate, index, LUA_TBOOLEAN);
        return lua_toboolean(lua, index) != 0;
    }
};

template <>
struct ArgumentReader<std::string>
{
    // Copied up to the first zero byte.
    static std::string read(lua_State* lua, LuaState* luastate, int index)
    {
        expectType(lua, luastate, index, LUA_TSTRING);
        return std::string(lua_tostring(lua, index));
    }
};

/** Pushes a typed method's result or an argument of a call into Lua. */
template <class T>
struct ValuePusher
{
    static_assert(unsupported<T>, "values passed to Lua are float, bool, std::string or lua::LuaTable");
};

template <>
struct ValuePusher<float>
{
    static void push(lua_State* lua, float value) { lua_pushnumber(lua, value); }
};

template <>
struct ValuePusher<bool>
{
    static void push(lua_State* lua, bool value) { lua_pushboolean(lua, value ? 1 : 0); }
};

template <>
struct ValuePusher<std::string>
{
    static void push(lua_State* lua, std::string const& value) { lua_pushlstring(lua, value.data(), value.size()); }
};

template <>
struct ValuePusher<char const*>
{
    static void push(lua_State* lua, char const* value) { lua_pushstring(lua, value); }
};

template <>
struct ValuePusher<LuaTable>
{
    static void push(lua_State* lua, LuaTable const& value) { LuaState::pushTable(lua, &value); }
};

/** Pushes one value of any supported type; string literals count as strings. */
template <class T>
void pushValue(lua_State* lua, T const& value)
{
    ValuePusher<std::decay_t<T const>>::push(lua, value);
}

template <class F>
struct MethodTraits;

template <class T, class R, class... A>
struct MethodTraits<R (T::*)(A...)>
{
    using Result = std::decay_t<R>;
    using Arguments = std::tuple<std::decay_t<A>...>;
};

template <class T, class R, class... A>
struct MethodTraits<R (T::*)(A...) const> : MethodTraits<R (T::*)(A...)>
{
};

/**
 * Reads the arguments from stack positions 1, 2, ... in order (a braced list is evaluated
 * left to right, so the first mismatch is the one reported) and calls the method.
 */
template <class T, class F, class... A, size_t... I>
decltype(auto) invokeMethod([[maybe_unused]] lua_State* lua, [[maybe_unused]] LuaState* luastate, T* obj, F method,
                            std::tuple<A...>*, std::index_sequence<I...>)
{
    [[maybe_unused]] std::tuple<A...> args{ArgumentReader<A>::read(lua, luastate, static_cast<int>(I) + 1)...};
    return (obj->*method)(std::get<I>(args)...);
}

template <class T, class F>
decltype(auto) invokeMethod(lua_State* lua, LuaState* luastate, T* obj, F method)
{
    using Arguments = typename MethodTraits<F>::Arguments;
    return invokeMethod(lua, luastate, obj, method, static_cast<Arguments*>(nullptr),
                        std::make_index_sequence<std::tuple_size<Arguments>::value>());
}
} // namespace detail
} // namespace lua

#endif
