/*
 * Runs scripts under a LuaBudget and checks that its instruction and memory limits stop code that
 * would not end by itself. A budget applies while the LuaBudget object lives, so the scopes in the
 * tests decide which scripts it covers. Exceeding either limit arrives as a LuaException, whose
 * text failureOf returns for comparison.
 */
#include "LuaRun.h"
#include <lua/LuaBudget.h>
#include <lua/LuaException.h>
#include <Throws.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

namespace
{
using luatest::LuaTest;
using testsupport::thrownMessage;
using ::testing::HasSubstr;

class LuaBudgetTest : public LuaTest
{
protected:
    std::string failureOf(std::string const& code)
    {
        return thrownMessage<lua::LuaException>([&] { run(code); });
    }
};

TEST_F(LuaBudgetTest, CodeThatRunsOrGrowsWithoutEndIsStopped)
{
    // The doubling string would reach 2^40 characters, so memory runs out long before the
    // instructions do. Where pcall swallows the memory failures, the instruction limit has to end
    // the loop.
    struct Case
    {
        char const* what;
        char const* code;
        char const* failure;
    } const cases[] = {
        {"an endless loop", "while true do end", "Lua code ran past its budget of 100000 instructions"},
        {"a loop that catches its own failures",
         "while true do pcall(function() while true do end end) end",
         "Lua code ran past its budget of 100000 instructions"},
        {"an endless recursion of tail calls", "local function f() return f() end f()",
         "Lua code ran past its budget of 100000 instructions"},
        {"a string that doubles", "local s = 'x' for i = 1, 40 do s = s .. s end", "not enough memory"},
        {"a table that grows", "local t = {} for i = 1, 1e8 do t[i] = {i} end", "not enough memory"},
        {"growth whose failures are caught",
         "while true do pcall(function() local t = {} for i = 1, 1e8 do t[i] = i end end) end",
         "Lua code ran past its budget of 100000 instructions"},
        {"a string method", "local s = ('x'):rep(10)", "attempt to index a string value"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so instructions spent by one do not count against the next.
        lua::LuaBudget budget(lua, 100000, 1 << 20);
        EXPECT_THAT(failureOf(c.code), HasSubstr(c.failure));
    }
}

TEST_F(LuaBudgetTest, CodeWithinTheBudgetRuns)
{
    {
        lua::LuaBudget budget(lua, 100000, 1 << 20);
        run("t = {} for i = 1, 1000 do t[i] = i * 2 end s = 'a' .. 'b'");
    }
    EXPECT_EQ(lua.globals().getTable("t").getNumber(1000), 2000);
    EXPECT_EQ(lua.globals().getString("s"), "ab");
}

TEST_F(LuaBudgetTest, InstructionsAddUpOverCalls)
{
    lua::LuaBudget budget(lua, 100000, 1 << 20);
    run("for i = 1, 10000 do end");
    run("for i = 1, 10000 do end");
    // The two earlier loops fit the budget together; this one asks for 100000 more rounds.
    EXPECT_THAT(failureOf("for i = 1, 100000 do end"), HasSubstr("Lua code ran past its budget of 100000 instructions"));
}

TEST_F(LuaBudgetTest, TheStateIsItselfAgainAfterwards)
{
    lua_Hook const hook = [](lua_State*, lua_Debug*) {};
    // A recognizable hook, which the budget must put back with its mask and count.
    lua_sethook(lua.lua(), hook, LUA_MASKCOUNT, 7);
    {
        lua::LuaBudget budget(lua, 1000, 1 << 16);
        EXPECT_THROW(run("while true do end"), lua::LuaException);
    }
    EXPECT_EQ(lua_gethook(lua.lua()), hook);
    EXPECT_EQ(lua_gethookmask(lua.lua()), LUA_MASKCOUNT);
    EXPECT_EQ(lua_gethookcount(lua.lua()), 7);
    lua_sethook(lua.lua(), nullptr, 0, 0);

    // Exceeds both former limits and uses a string method, which fails while a budget is active.
    run("n = 0 for i = 1, 100000 do n = n + 1 end t = {} for i = 1, 100000 do t[i] = i end s = ('ab'):rep(3)");
    EXPECT_EQ(lua.globals().getNumber("n"), 100000);
    EXPECT_EQ(lua.globals().getString("s"), "ababab");
}
} // namespace
