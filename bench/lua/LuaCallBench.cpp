// A native method called from a Lua loop, through the engine's binding and through a
// hand-written lua_CFunction doing the same work (strict type checks, the call, the result),
// alternately in one run; the ratio is engine over hand-written. Both run in the same Lua loop,
// so the loop's own cost is in both.
#include "Paired.h"
#include <io/ByteArrayInputStream.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <cstdlib>
#include <string>

namespace
{
// Each timed run makes this many calls inside Lua, so the few pushes and the one lua_pcall around
// them hardly count.
int const CALLS = 10000;

class Target : public lua::LuaObject
{
public:
    explicit Target(lua::LuaState* luastate) : lua::LuaObject(luastate)
    {
        registerMethod("move", &Target::move);
        registerMethod("scale", &Target::scale);
        registerMethod("has", &Target::has);
        // Unlike the three methods above, sum takes the Lua state, reads its arguments there and
        // returns the number of results it pushed.
        registerLuaMethod("sum", this, &Target::sum);
    }

    void move(float x, float y)
    {
        m_x = x;
        m_y = y;
    }
    float scale(float f) const { return f * m_y; }
    bool has(std::string const& name) const { return name.size() > 3; }
    int sum(lua::LuaState* lua)
    {
        float const s = lua->toNumber(1) + lua->toNumber(2);
        lua->pushNumber(s);
        return 1;
    }

    float m_x = 0;
    // scale multiplies by this, and move sets it to 0.5 in loopPair. Both sides of a pair work on
    // the same Target, so they see the same value.
    float m_y = 1;
};

Target* target(lua_State* lua)
{
    // The first upvalue is the light userdata that Bench::run binds into the closure; the
    // hand-written functions that call this work only when pushed that way.
    return static_cast<Target*>(lua_touserdata(lua, lua_upvalueindex(1)));
}

float number(lua_State* lua, int index)
{
    // lua_tonumber alone would accept a string such as "5", so the type is tested first.
    // luaL_typerror raises a Lua error and does not return.
    if (lua_type(lua, index) != LUA_TNUMBER)
        luaL_typerror(lua, index, "number");
    return static_cast<float>(lua_tonumber(lua, index));
}

int handMove(lua_State* lua)
{
    target(lua)->move(number(lua, 1), number(lua, 2));
    return 0;
}

int handScale(lua_State* lua)
{
    lua_pushnumber(lua, target(lua)->scale(number(lua, 1)));
    return 1;
}

int handHas(lua_State* lua)
{
    if (lua_type(lua, 1) != LUA_TSTRING)
        luaL_typerror(lua, 1, "string");
    lua_pushboolean(lua, target(lua)->has(std::string(lua_tostring(lua, 1))));
    return 1;
}

int handSum(lua_State* lua)
{
    lua_pushnumber(lua, number(lua, 1) + number(lua, 2));
    return 1;
}

// The function to call is a parameter of each loop, so the engine's method and the hand-written
// one run through identical Lua code.
char const* const SCRIPT =
    "function loopPair(f, n) for i = 1, n do f(i, 0.5) end end\n"
    "function loopOne(f, n) local s = 0 for i = 1, n do s = s + f(i) end return s end\n"
    "function loopName(f, n) local c = 0 for i = 1, n do if f('tile') then c = c + 1 end end return c end\n"
    "function loopSum(f, n) local s = 0 for i = 1, n do s = s + f(i, 2) end return s end\n";

class Bench
{
public:
    static Bench& get()
    {
        static Bench bench;
        return bench;
    }

    lua::LuaState luastate;
    // Declared after luastate, whose address it takes, and so destroyed before it.
    Target target{&luastate};

    /** Runs the loop on the engine's method of that name and on the hand-written function. */
    void run(benchmark::State& state, char const* loop, char const* method, lua_CFunction hand)
    {
        lua_State* lua = luastate.lua();
        lua_getglobal(lua, loop);
        lua::LuaState::pushTable(lua, &target);
        // The method is looked up once here, so the timed loop holds no table access for it.
        lua_getfield(lua, -1, method);
        lua_remove(lua, -2);
        lua_pushlightuserdata(lua, &target);
        lua_pushcclosure(lua, hand, 1);
        // The stack now ends with the loop, the engine's method and the closure. Starting from an
        // empty stack they sit at 1, 2 and 3, so base is 3.
        int const base = lua_gettop(lua);
        auto call = [&](int function) {
            lua_pushvalue(lua, base - 2);
            lua_pushvalue(lua, function);
            lua_pushnumber(lua, CALLS);
            // lua_pcall removes the function and its arguments and keeps no results, so the stack
            // is back at base for the next call. An error in the loop ends the program instead of
            // being timed.
            if (lua_pcall(lua, 2, 0, 0) != 0)
                std::abort();
        };
        runPaired(
            state, CALLS, [&] { call(base - 1); }, [&] { call(base); });
        // Drops the three values, leaving the stack as run() found it.
        lua_settop(lua, base - 3);
    }

private:
    Bench()
    {
        io::ByteArrayInputStream in(SCRIPT, static_cast<int>(std::char_traits<char>::length(SCRIPT)));
        luastate.compile(in, "bench", nullptr);
    }
};

void TypedTwoNumbers(benchmark::State& state)
{
    Bench::get().run(state, "loopPair", "move", &handMove);
}

void TypedNumberResult(benchmark::State& state)
{
    Bench::get().run(state, "loopOne", "scale", &handScale);
}

void TypedString(benchmark::State& state)
{
    Bench::get().run(state, "loopName", "has", &handHas);
}

void RawMethod(benchmark::State& state)
{
    Bench::get().run(state, "loopSum", "sum", &handSum);
}
} // namespace

BENCHMARK(TypedTwoNumbers)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedNumberResult)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(TypedString)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RawMethod)->UseManualTime()->Unit(benchmark::kMicrosecond);
