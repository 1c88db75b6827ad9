/*
 * Runs scripts that fail inside native methods, callbacks and plain C functions, and checks which
 * C++ exception leaves run(). Failing supplies the native methods, and the fixture publishes its
 * instance to scripts as the global obj before each test. Guard objects on native frames count
 * themselves in g_guardsAlive, so zero after a failure shows that those frames were unwound.
 * lua.top() must likewise return to its value from before the failure. Interpreter errors stay
 * catchable by a script's pcall, whereas native exceptions and error() calls pass through the
 * script catchers.
 */
#include "LuaRun.h"
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <lua/LuaFunction.h>
#include <lua/LuaObject.h>
#include <lang/throwError.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <lua.hpp>
#include <stdexcept>
#include <string>

namespace
{
using luatest::LuaTest;

// SetUp resets this, so a leak in one test does not fail the next.
int g_guardsAlive = 0;

/** Counts the live instances, to show that unwinding ran a destructor. */
struct Guard
{
    Guard() { ++g_guardsAlive; }
    ~Guard() { --g_guardsAlive; }
    // A copy would be destroyed without having been counted and would push the count below zero.
    Guard(Guard const&) = delete;
    Guard& operator=(Guard const&) = delete;
};

/** Native methods that fail in each way native code can. */
class Failing : public lua::LuaObject
{
public:
    // registerMethod binds typed methods, whose arguments are checked and converted before the
    // body runs. registerLuaMethod binds methods that work the Lua stack themselves and return
    // their number of results.
    explicit Failing(lua::LuaState* luastate) : lua::LuaObject(luastate)
    {
        registerMethod("ioFailure", &Failing::ioFailure);
        registerMethod("stdFailure", &Failing::stdFailure);
        registerMethod("needsNumber", &Failing::needsNumber);
        registerLuaMethod("callBack", this, &Failing::callBack);
        registerLuaMethod("callBackAndCatch", this, &Failing::callBackAndCatch);
        registerLuaMethod("recurse", this, &Failing::recurse);
    }

    void ioFailure()
    {
        // Alive while the exception is thrown, so a skipped destructor would leave the count at 1.
        Guard guard;
        lang::throwError(io::IOException(lang::Format("Failed to open {0} with errno {1}", "save.lua", 2)));
    }
    // Throws a type outside the lang::Exception family, which must cross Lua with its type intact.
    void stdFailure() { throw std::runtime_error("plain failure"); }
    // Empty because the failure comes earlier, when the argument turns out not to be a number.
    void needsNumber(float) {}

    /** Calls its argument back while a destructor is pending. */
    int callBack(lua::LuaState* lua)
    {
        Guard guard;
        lua::LuaFunction f = lua->toFunction(1);
        f(std::string("arg"));
        // Reached only if f returns normally, so the flag tells whether a failing callback really
        // left this frame.
        reachedAfterCallBack = true;
        return 0;
    }

    // Returns true to the script if the callback failed with a lang::Exception, false if it
    // returned. Other exception types pass through.
    int callBackAndCatch(lua::LuaState* lua)
    {
        Guard guard;
        lua::LuaFunction f = lua->toFunction(1);
        try
        {
            f(std::string("arg"));
            lua->pushBoolean(false);
        }
        catch (lang::Exception const&)
        {
            lua->pushBoolean(true);
        }
        return 1;
    }

    /** Native -> Lua -> native ... n levels deep. */
    int recurse(lua::LuaState* lua)
    {
        // With n above 0 this calls the global descend with n - 1, which calls recurse again,
        // until n is 0. Each level then returns its own n, so the outermost call yields the number
        // it was given.
        float const n = lua->toNumber(1);
        lua::LuaFunction f = lua->toFunction(2);
        if (n > 0)
        {
            lua->globals().pushMember("descend");
            lua->pushNumber(n - 1);
            // No results are requested, so n becomes the only value pushed for the caller.
            lua->call(1, 0);
        }
        lua->pushNumber(n);
        return 1;
    }

    bool reachedAfterCallBack = false;
};

class ErrorBoundaryTest : public LuaTest
{
protected:
    // The state belongs to the base class, so it is built before this object and destroyed after
    // it.
    Failing failing{&lua};

    void SetUp() override
    {
        g_guardsAlive = 0;
        lua.globals().setTable("obj", failing);
    }
};

// Each catcher meets four failures: a lang exception, a standard exception, an argument type error
// and a script's error(). In each case run() must throw, and the statement after the catcher must
// not execute.
TEST_F(ErrorBoundaryTest, ScriptCatchersCannotCatchEngineFailures)
{
    // FAIL stands for an expression that yields a function, so it can be passed on or called.
    char const* const catchers[] = {
        "pcall(FAIL)",
        "pcall(function() local ok = pcall(FAIL) end)",
        "xpcall(FAIL, function(e) return 'handled' end)",
        "coroutine.resume(coroutine.create(function() FAIL() end))",
        "coroutine.resume(coroutine.create(function() pcall(FAIL) end))",
        "coroutine.wrap(function() FAIL() end)()",
        "load(function() FAIL() end)",
        "pcall(string.gsub, 'ab', '.', FAIL)",
        "pcall(table.sort, {3, 2, 1}, function(a, b) FAIL() end)",
    };
    for (char const* catcher : catchers)
    {
        SCOPED_TRACE(catcher);
        auto script = [&](char const* fail) {
            std::string code = std::string("reached = false\n") + catcher + "\nreached = true\n";
            // The parentheses matter because Lua cannot call a bare function expression: FAIL()
            // becomes (function() ... end)(). The loop ends because no replacement contains FAIL
            // itself.
            for (size_t at; (at = code.find("FAIL")) != std::string::npos;)
                code.replace(at, 4, std::string("(") + fail + ")");
            return code;
        };
        EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { run(script("obj.ioFailure")); }),
                  "Failed to open save.lua with errno 2");
        EXPECT_FALSE(lua.globals().getBoolean("reached"));
        EXPECT_EQ(g_guardsAlive, 0);

        EXPECT_THROW(run(script("obj.stdFailure")), std::runtime_error);

        std::string const typeError = testsupport::thrownMessage<lua::LuaException>(
            [&] { run(script("function() obj.needsNumber('x') end")); });
        // rfind with position 0 tests for a prefix. The rest of the call stack depends on the
        // catcher.
        EXPECT_EQ(typeError.rfind("Excepted type NUMBER at stack position 1 but found STRING\nCall stack:\n", 0), 0u) << typeError;

        std::string const scriptError = testsupport::thrownMessage<lua::LuaException>(
            [&] { run(script("function() error('boom') end")); });
        EXPECT_EQ(scriptError.rfind("boom\nCall stack:\n", 0), 0u) << scriptError;
        EXPECT_FALSE(lua.globals().getBoolean("reached"));
        EXPECT_EQ(lua.top(), 0);
    }
}

// The counterpart to the test above: errors raised by the interpreter itself remain ordinary Lua
// errors for a script.
TEST_F(ErrorBoundaryTest, ScriptPcallStillCatchesInterpreterErrors)
{
    run("ok, e = pcall(function() return nil + 1 end)\n"
        "xok, xe = xpcall(function() local t = nil; return t.x end, function(m) return 'handled: ' .. m end)\n"
        "cok, ce = coroutine.resume(coroutine.create(function() return {} .. 'x' end))\n"
        "lok, le = pcall(obj.callBackAndCatch, function() return nil + 1 end)\n");
    lua::LuaTable& g = lua.globals();
    EXPECT_FALSE(g.getBoolean("ok"));
    EXPECT_NE(g.getString("e").find("attempt to perform arithmetic on a nil value"), std::string::npos);
    EXPECT_FALSE(g.getBoolean("xok"));
    EXPECT_EQ(g.getString("xe").substr(0, 9), "handled: ");
    EXPECT_FALSE(g.getBoolean("cok"));
    EXPECT_NE(g.getString("ce").find("attempt to concatenate"), std::string::npos);
    // callBackAndCatch handles the error natively and returns true, so the surrounding pcall sees
    // a success: both lok and le are true.
    EXPECT_TRUE(g.getBoolean("lok"));
    EXPECT_TRUE(g.getBoolean("le"));
}

TEST_F(ErrorBoundaryTest, LuaErrorInsideANativeMethodUnwindsItsFrames)
{
    std::string const message = testsupport::thrownMessage<lua::LuaException>(
        [&] { run("obj.callBack(function(s) error('inner ' .. s) end)\nreached = true", "outer"); });
    // The callback received "arg", hence "inner arg". The native call shows as =[C](-1) between
    // the two Lua frames of the script.
    EXPECT_EQ(message, "inner arg\nCall stack:\nouter(1)\n=[C](-1)\nouter(1)\n(end)\n");
    EXPECT_EQ(g_guardsAlive, 0);
    EXPECT_FALSE(failing.reachedAfterCallBack);
    EXPECT_FALSE(lua.globals().getBoolean("reached"));

    std::string const runtime = testsupport::thrownMessage<lua::LuaException>(
        [&] { run("obj.callBack(function() local t; t.x = 1 end)", "outer"); });
    EXPECT_EQ(runtime, "[string \"outer\"]:1: attempt to index local 't' (a nil value)\nCall stack:\nouter(1)\n(end)\n");
    EXPECT_EQ(g_guardsAlive, 0);

    // Caught in native code, the failure is over: the script goes on.
    run("caught = obj.callBackAndCatch(function() obj.ioFailure() end)\nreached = true");
    // The IOException travels from ioFailure through the Lua callback into the catch block of
    // callBackAndCatch.
    EXPECT_TRUE(lua.globals().getBoolean("caught"));
    EXPECT_TRUE(lua.globals().getBoolean("reached"));
    EXPECT_EQ(g_guardsAlive, 0);
    EXPECT_EQ(lua.top(), 0);
}

// Two values stay on the stack during 300 rounds of eight failures, so one leaked or lost slot
// shows at once in top().
TEST_F(ErrorBoundaryTest, HundredsOfFailuresLeaveTheInterpreterWorking)
{
    // deepError(20) fails beneath 20 nested pcalls.
    run("function scriptError() error('boom') end\n"
        "function nativeError() obj.ioFailure() end\n"
        "function typeError() obj.needsNumber(nil) end\n"
        "function runtimeError() return nil + 1 end\n"
        "function deepError(n) if n == 0 then obj.ioFailure() end pcall(deepError, n - 1) end\n"
        "function descend(n) obj.recurse(n, descend) end\n");
    lua.globals().pushMember("scriptError");
    // The LuaFunction keeps the function usable after its stack slot is popped.
    lua::LuaFunction scriptError = lua.toFunction(-1);
    lua.pop(1);
    lua.pushNumber(1);
    lua.pushString("kept");
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_THROW(scriptError(), lua::LuaException);
        EXPECT_THROW(failing.call("missing"), lua::LuaException);
        EXPECT_THROW(run("scriptError()"), lua::LuaException);
        EXPECT_THROW(run("nativeError()"), io::IOException);
        EXPECT_THROW(run("typeError()"), lua::LuaException);
        EXPECT_THROW(run("runtimeError()"), lua::LuaException);
        EXPECT_THROW(run("deepError(20)"), io::IOException);
        EXPECT_THROW(run("x = = 1"), lua::LuaException);
        // ASSERT stops at the first bad round, and i tells which one it was.
        ASSERT_EQ(lua.top(), 2) << i;
    }
    EXPECT_EQ(g_guardsAlive, 0);
    // Each level is a native call into Lua; leaked C-call depth would overflow long before 150.
    run("depth = obj.recurse(150, descend)");
    EXPECT_EQ(lua.globals().getNumber("depth"), 150.0f);
    EXPECT_EQ(lua.top(), 2);
    EXPECT_STREQ(lua.toString(2), "kept");
    lua.pop(2);
}

int plainThrows(lua_State*)
{
    // A C++ exception must not cross the interpreter's C frames unguarded; guardedFunction wraps
    // this function for that reason.
    throw std::runtime_error("from a plain C function");
}

int plainLuaError(lua_State* lua)
{
    // luaL_error does not return. It puts the caller's position in front of the text, here [string
    // "plain"]:1:.
    return luaL_error(lua, "plain %s", "lua error");
}

int plainAdds(lua_State* lua)
{
    lua_pushnumber(lua, luaL_checknumber(lua, 1) + luaL_checknumber(lua, 2));
    return 1;
}

TEST_F(ErrorBoundaryTest, GuardedPlainFunctionsKeepTheBoundary)
{
    lua_State* L = lua.lua();
    // The C function is a template argument, so the wrapper is itself a plain function pointer
    // that Lua can take.
    lua_pushcfunction(L, &lua::LuaState::guardedFunction<plainThrows>);
    lua_setglobal(L, "throws");
    lua_pushcfunction(L, &lua::LuaState::guardedFunction<plainLuaError>);
    lua_setglobal(L, "raises");
    lua_pushcfunction(L, &lua::LuaState::guardedFunction<plainAdds>);
    lua_setglobal(L, "adds");

    EXPECT_THROW(run("pcall(throws)"), std::runtime_error);
    EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { run("raises()", "plain"); }),
              "[string \"plain\"]:1: plain lua error (call stack not available)");
    // An error raised with luaL_error counts as an interpreter error, so pcall catches it and the
    // script goes on to adds.
    run("ok = pcall(raises); sum = adds(2, 3)");
    EXPECT_FALSE(lua.globals().getBoolean("ok"));
    EXPECT_EQ(lua.globals().getNumber("sum"), 5.0f);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(ErrorBoundaryTest, FailuresInTableTextReachTheReader)
{
    lua::LuaTable t(&lua);
    std::string const text = "a = 1\nb = obj\n";
    io::ByteArrayInputStream in(text.data(), static_cast<int>(text.size()));
    t.read(in);
    EXPECT_EQ(t.getNumber("a"), 1.0f);
    // Although obj is a global table, the name does not resolve to it inside table text, and
    // reading still succeeds.
    EXPECT_FALSE(t.isTable("b"));

    std::string const broken = "a = 2\nb = nil + 1\nc = 3\n";
    io::ByteArrayInputStream bad(broken.data(), static_cast<int>(broken.size()));
    // Assignments take effect in order and are not rolled back: a is already 2, b fails, and c is
    // not reached.
    EXPECT_THROW(t.read(bad), lua::LuaException);
    EXPECT_EQ(t.getNumber("a"), 2.0f);
    EXPECT_FALSE(t.isNumber("c"));
    EXPECT_EQ(lua.top(), 0);
}
} // namespace
