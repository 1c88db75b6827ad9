#ifndef LUA_DETAIL_VALUES_H
#define LUA_DETAIL_VALUES_H

#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <string>
#include <tuple>
#include <type_traits>

namespace lua
{
namespace detail
{
template <class T>
inline constexpr bool unsupported = false;

/** Reads a typed method's argument with a strict type check. */
template <class T>
struct ArgumentReader
{
    static_assert(unsupported<T>, "typed Lua methods take float, int, unsigned int, bool or std::string arguments");
};

template <>
struct ArgumentReader<float>
{
    static float read(LuaState* luastate, int index) { return luastate->toNumber(index); }
};

template <>
struct ArgumentReader<int>
{
    static int read(LuaState* luastate, int index) { return luastate->toInt(index); }
};

template <>
struct ArgumentReader<unsigned int>
{
    static unsigned int read(LuaState* luastate, int index) { return luastate->toUnsigned(index); }
};

template <>
struct ArgumentReader<bool>
{
    static bool read(LuaState* luastate, int index) { return luastate->toBoolean(index); }
};

template <>
struct ArgumentReader<std::string>
{
    static std::string read(LuaState* luastate, int index) { return std::string(luastate->toString(index)); }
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
    static void push(LuaState* luastate, float value) { luastate->pushNumber(value); }
};

template <>
struct ValuePusher<bool>
{
    static void push(LuaState* luastate, bool value) { luastate->pushBoolean(value); }
};

template <>
struct ValuePusher<std::string>
{
    static void push(LuaState* luastate, std::string const& value) { luastate->pushString(value); }
};

template <>
struct ValuePusher<char const*>
{
    static void push(LuaState* luastate, char const* value) { luastate->pushString(value); }
};

template <>
struct ValuePusher<LuaTable>
{
    static void push(LuaState* luastate, LuaTable const& value) { LuaState::pushTable(luastate->lua(), &value); }
};

/** Pushes one value of any supported type; string literals count as strings. */
template <class T>
void pushValue(LuaState* luastate, T const& value)
{
    ValuePusher<std::decay_t<T const>>::push(luastate, value);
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
decltype(auto) invokeMethod([[maybe_unused]] LuaState* luastate, T* obj, F method, std::tuple<A...>*, std::index_sequence<I...>)
{
    [[maybe_unused]] std::tuple<A...> args{ArgumentReader<A>::read(luastate, static_cast<int>(I) + 1)...};
    return (obj->*method)(std::get<I>(args)...);
}

template <class T, class F>
decltype(auto) invokeMethod(LuaState* luastate, T* obj, F method)
{
    using Arguments = typename MethodTraits<F>::Arguments;
    return invokeMethod(luastate, obj, method, static_cast<Arguments*>(nullptr),
                        std::make_index_sequence<std::tuple_size<Arguments>::value>());
}
} // namespace detail
} // namespace lua

#endif
