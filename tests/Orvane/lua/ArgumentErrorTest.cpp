#include "LuaRun.h"
#include <lua/LuaArgumentException.h>
#include <lua/LuaFunction.h>
#include <lua/LuaObject.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <string>

namespace
{
using luatest::LuaTest;

int g_guardsAlive = 0;

struct Guard
{
    Guard() { ++g_guardsAlive; }
    ~Guard() { --g_guardsAlive; }
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;
};

/** Raw methods that check their arguments as script-facing functions do. */
class Checked : public lua::LuaObject
{
public:
    explicit Checked(lua::LuaState* luastate) : lua::LuaObject(luastate)
    {
        registerLuaMethod("pair", this, &Checked::pair);
        registerLuaMethod("callBack", this, &Checked::callBack);
    }

    /** Exactly two arguments; their sum. */
    int pair(lua::LuaState* lua)
    {
        Guard guard;
        ORV_LUA_ARGUMENTS(lua, "obj.pair", lua->top() == 2);
        lua->pushNumber(lua->toNumber(1) + lua->toNumber(2));
        return 1;
    }

    /** Calls its one argument, a function, back. */
    int callBack(lua::LuaState* lua)
    {
        lua::checkArguments(lua, lua->top() == 1 && lua->type(1) == lua::LuaState::TYPE_FUNCTION, "obj.callBack",
                            "a function");
        lua::LuaFunction f = lua->toFunction(1);
        f(std::string("arg"));
        return 0;
    }
};

class ArgumentErrorTest : public LuaTest
{
protected:
    Checked checked{&lua};

    void SetUp() override
    {
        g_guardsAlive = 0;
        lua.globals().setTable("obj", checked);
    }

    std::string text(char const* name) { return lua.globals().getString(name); }
};

TEST_F(ArgumentErrorTest, AScriptCatchesItWithItsCallStack)
{
    run("function wrong() return obj.pair(1) end\n"
        "ok, e = pcall(wrong)\n"
        "xok, xe = xpcall(wrong, function(m) return 'handled: ' .. m end)\n"
        "cok, ce = coroutine.resume(coroutine.create(wrong))\n"
        // Through a native call's callback too.
        "nok, ne = pcall(obj.callBack, wrong)\n"
        "sum = obj.pair(2, 3)\n",
        "main.lua");
    std::string const expected = "Wrong arguments to obj.pair: lua->top() == 2\nCall stack:\nmain.lua(1)\n";
    EXPECT_FALSE(lua.globals().getBoolean("ok"));
    EXPECT_EQ(text("e").rfind(expected, 0), 0u) << text("e");
    EXPECT_FALSE(lua.globals().getBoolean("xok"));
    EXPECT_EQ(text("xe").rfind("handled: " + expected, 0), 0u) << text("xe");
    EXPECT_FALSE(lua.globals().getBoolean("cok"));
    EXPECT_EQ(text("ce"), "Wrong arguments to obj.pair: lua->top() == 2\nCall stack:\nmain.lua(1)\n(end)\n");
    EXPECT_FALSE(lua.globals().getBoolean("nok"));
    EXPECT_EQ(text("ne").rfind(expected, 0), 0u) << text("ne");
    EXPECT_EQ(lua.globals().getNumber("sum"), 5.0f);
    EXPECT_EQ(g_guardsAlive, 0);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(ArgumentErrorTest, UncaughtItReachesTheNativeCallerAsItself)
{
    char const* const scripts[] = {
        "obj.pair(1, 2, 3)",
        "local t = {} for i = 1, 3 do t[i] = obj.pair(i) end",
        // Raised inside a native call's callback, it leaves that call as itself too.
        "obj.callBack(function() obj.pair() end)",
    };
    for (char const* script : scripts)
    {
        SCOPED_TRACE(script);
        std::string const message = testsupport::thrownMessage<lua::LuaArgumentException>([&] { run(script, "main.lua"); });
        EXPECT_EQ(message.rfind("Wrong arguments to obj.pair: lua->top() == 2\nCall stack:\n", 0), 0u) << message;
        EXPECT_EQ(message.find("(call stack not available)"), std::string::npos) << message;
        EXPECT_EQ(g_guardsAlive, 0);
        EXPECT_EQ(lua.top(), 0);
    }
    std::string const notAFunction =
        testsupport::thrownMessage<lua::LuaArgumentException>([&] { run("obj.callBack(1)", "main.lua"); });
    EXPECT_EQ(notAFunction, "Wrong arguments to obj.callBack: a function\nCall stack:\nmain.lua(1)\n(end)\n");
}

TEST_F(ArgumentErrorTest, AnEngineFailureOnTheWayStillWins)
{
    // The handler fails with error(), which no script can catch, while the argument error is held.
    EXPECT_THROW(run("xpcall(function() obj.pair() end, function(m) error('handler: ' .. m) end)"), lua::LuaException);
    EXPECT_EQ(lua.top(), 0);
    // A caught one leaves nothing behind for a later, different failure.
    run("pcall(obj.pair)");
    std::string const later = testsupport::thrownMessage<lua::LuaException>([&] { run("local x = nil + 1", "later"); });
    EXPECT_EQ(later.find("Wrong arguments"), std::string::npos) << later;
    // Changed on the way (coroutine.wrap adds where it was), it arrives as a Lua failure of that text.
    std::string const wrapped = testsupport::thrownMessage<lua::LuaException>(
        [&] { run("coroutine.wrap(function() obj.pair() end)()", "main.lua"); });
    EXPECT_NE(wrapped.find("Wrong arguments to obj.pair: lua->top() == 2"), std::string::npos) << wrapped;
    EXPECT_EQ(lua.top(), 0);
}
} // namespace
