/*
 * Exercises the binding between C++ objects and Lua in both directions. Scripts call typed and raw
 * methods of a LuaObject through its table, and native code calls functions that scripts stored in
 * that table or passed in. Player records what reached it in public fields, so a test can run a
 * script and then compare fields, globals and stack height. Smaller classes cover virtual methods,
 * a LuaObject base at an offset, and registration mistakes that end the process. An object has to
 * be registered in the globals before scripts can name it.
 */
#include "LuaRun.h"
#include <lua/LuaException.h>
#include <lua/LuaFunction.h>
#include <lua/LuaObject.h>
#include <lang/Assert.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <string>

namespace
{
using luatest::LuaTest;

/** A script-facing object with one method of each kind the binding supports. */
class Player : public lua::LuaObject
{
public:
    // Methods bound with registerMethod get converted arguments and have their result pushed for
    // them. Those bound with registerLuaMethod do both by hand on the stack they are given.
    explicit Player(lua::LuaState* luastate) : lua::LuaObject(luastate)
    {
        registerMethod("move", &Player::move);
        registerMethod("setCount", &Player::setCount);
        registerMethod("setMask", &Player::setMask);
        registerMethod("setFlag", &Player::setFlag);
        registerMethod("scale", &Player::scale);
        registerMethod("greet", &Player::greet);
        registerMethod("binary", &Player::binary);
        registerMethod("isOn", &Player::isOn);
        registerMethod("makeTable", &Player::makeTable);
        registerMethod("noTable", &Player::noTable);
        registerMethod("join", &Player::join);
        registerLuaMethod("sum", this, &Player::sum);
        registerLuaMethod("pair", this, &Player::pair);
        registerLuaMethod("keep", this, &Player::keep);
    }

    void move(float x, float y)
    {
        m_x = x;
        m_y = y;
        // Shows whether the body ran at all; it must stay 0 when an argument is rejected.
        ++m_calls;
    }
    void setCount(int n) { m_count = n; }
    void setMask(unsigned int mask) { m_mask = mask; }
    void setFlag(bool flag) { m_flag = flag; }
    float scale(float f) const { return f * 2; }
    std::string greet(std::string const& name) { return "hi " + name; }
    // The explicit length keeps the zero byte and what follows it, so a script must see 3
    // characters and not 1.
    std::string binary() { return std::string("a\0b", 3); }
    bool isOn() { return m_flag; }
    lua::LuaTable makeTable()
    {
        lua::LuaTable t(luaState());
        t.setNumber("n", 3);
        return t;
    }
    // A default-constructed LuaTable refers to no table and reaches the script as nil.
    lua::LuaTable noTable() { return lua::LuaTable(); }
    // Mixes parameters by value and by const reference, since both have to be converted from Lua
    // strings.
    void join(std::string a, std::string const& b, std::string c, std::string d, std::string e) { m_text = a + b + c + d + e; }

    int sum(lua::LuaState* lua)
    {
        ORV_ASSERT(lua->top() >= 1);
        float s = 0;
        // Indices start at 1. toNumber throws for a value that is not a number and names its
        // position, so sum(1, 'x') fails at position 2.
        for (int i = 1; i <= lua->top(); ++i)
            s += lua->toNumber(i);
        lua->pushNumber(s);
        return 1;
    }
    int pair(lua::LuaState* lua)
    {
        ORV_ASSERT(lua->top() == 0);
        lua->pushString("a");
        lua->pushNumber(2);
        // The return value is the number of pushed values handed to the script, in push order: a
        // gets "a" and b gets 2.
        return 2;
    }
    int keep(lua::LuaState* lua)
    {
        ORV_ASSERT(lua->top() == 1);
        // The stored LuaFunction outlives this call and its stack, so the tests can call it later.
        m_kept = lua->toFunction(1);
        return 0;
    }

    float m_x = 0, m_y = 0;
    int m_calls = 0;
    int m_count = 0;
    // Starts nonzero, so that the check for setMask(-5) giving 0 cannot pass on the initial value.
    unsigned int m_mask = 7;
    bool m_flag = false;
    std::string m_text;
    lua::LuaFunction m_kept;
};

class LuaObjectTest : public LuaTest
{
protected:
    // The state is a base class member, so it outlives this object.
    Player player{&lua};

    void SetUp() override { lua.globals().setTable("obj", player); }
};

// A bad argument must be reported before the method body runs, with the type that was found and
// its position.
TEST_F(LuaObjectTest, TypedArgumentMismatchNamesTypeAndPosition)
{
    // INVALID means there is no value at that position, as in move(1), while an explicit nil is
    // reported as NIL. Strings such as '3' are not turned into numbers, nor numbers into strings.
    // The colon in obj:scale(1) passes obj itself as the first argument, hence TABLE.
    struct Case
    {
        char const* code;
        char const* message;
    } const cases[] = {
        {"obj.move(1, '2')", "Excepted type NUMBER at stack position 2 but found STRING"},
        {"obj.move(1)", "Excepted type NUMBER at stack position 2 but found INVALID"},
        {"obj.move('a', {})", "Excepted type NUMBER at stack position 1 but found STRING"},
        {"obj.setFlag(nil)", "Excepted type BOOLEAN at stack position 1 but found NIL"},
        {"obj.setFlag(1)", "Excepted type BOOLEAN at stack position 1 but found NUMBER"},
        {"obj.setCount('3')", "Excepted type NUMBER at stack position 1 but found STRING"},
        {"obj:scale(1)", "Excepted type NUMBER at stack position 1 but found TABLE"},
        {"obj.greet(5)", "Excepted type STRING at stack position 1 but found NUMBER"},
        {"obj.join('a', 'b', 'c', 'd', print)", "Excepted type STRING at stack position 5 but found FUNCTION"},
    };
    for (Case const& c : cases)
    {
        std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run(c.code, "args"); });
        // The whole text is compared, and args is the chunk name given to run().
        EXPECT_EQ(message, std::string(c.message) + "\nCall stack:\nargs(1)\n(end)\n") << c.code;
        EXPECT_EQ(lua.top(), 0);
    }
    EXPECT_EQ(player.m_calls, 0);
}

TEST_F(LuaObjectTest, TypedArgumentsConvert)
{
    // Fractions are cut toward zero and values out of range are clamped: 2.7 gives 2, 1e12 gives
    // INT_MAX, and -5 gives 0 for an unsigned parameter. 16777217 is 2^24 + 1, which a float
    // cannot hold, so the integer must not pass through one. Extra arguments are ignored, and a
    // string argument ends at its first zero byte.
    struct Case
    {
        char const* code;
        std::function<bool()> check;
    } const cases[] = {
        {"obj.move(1.5, -2, 3)", [&] { return player.m_x == 1.5f && player.m_y == -2.0f; }},
        {"obj.setCount(2.7)", [&] { return player.m_count == 2; }},
        {"obj.setCount(-2.7)", [&] { return player.m_count == -2; }},
        {"obj.setCount(16777217)", [&] { return player.m_count == 16777217; }},
        {"obj.setCount(1e12)", [&] { return player.m_count == INT_MAX; }},
        {"obj.setCount(-1e12)", [&] { return player.m_count == INT_MIN; }},
        {"obj.setMask(-5)", [&] { return player.m_mask == 0u; }},
        {"obj.setMask(3000000001)", [&] { return player.m_mask == 3000000001u; }},
        {"obj.setMask(1e12)", [&] { return player.m_mask == UINT_MAX; }},
        {"obj.setFlag(true)", [&] { return player.m_flag; }},
        {"obj.join('a', 'b\\0x', 'c', 'd', 'e')", [&] { return player.m_text == "abcde"; }},
    };
    for (Case const& c : cases)
    {
        run(c.code);
        EXPECT_TRUE(c.check()) << c.code;
    }
}

TEST_F(LuaObjectTest, TypedResultsArePushed)
{
    // Differs from the default, so isOn() has to deliver the real field. The script reads it
    // before setFlag(false) clears it.
    player.m_flag = true;
    // select('#', ...) counts results, which tells no result apart from nil: the void method gives
    // 0 and the empty table gives 1.
    run("s = obj.scale(3)\n"
        "g = obj.greet('ann')\n"
        "b = #obj.binary()\n"
        "on = obj.isOn()\n"
        "n = obj.makeTable().n\n"
        "none = obj.noTable() == nil\n"
        "count = select('#', obj.setFlag(false))\n"
        "countTable = select('#', obj.noTable())\n");
    lua::LuaTable& g = lua.globals();
    EXPECT_EQ(g.getNumber("s"), 6.0f);
    EXPECT_EQ(g.getString("g"), "hi ann");
    EXPECT_EQ(g.getNumber("b"), 3.0f);
    EXPECT_TRUE(g.isBoolean("on") && g.getBoolean("on"));
    EXPECT_EQ(g.getNumber("n"), 3.0f);
    EXPECT_TRUE(g.getBoolean("none"));
    EXPECT_EQ(g.getNumber("count"), 0.0f);
    EXPECT_EQ(g.getNumber("countTable"), 1.0f);
    EXPECT_FALSE(player.m_flag);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaObjectTest, RawMethodsWorkTheStackThemselves)
{
    // The sum is 1 + 2 + 3.5 = 6.5.
    run("total = obj.sum(1, 2, 3.5)\n"
        "a, b = obj.pair()\n");
    EXPECT_EQ(lua.globals().getNumber("total"), 6.5f);
    EXPECT_EQ(lua.globals().getString("a"), "a");
    EXPECT_EQ(lua.globals().getNumber("b"), 2.0f);
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run("obj.sum(1, 'x')", "raw"); });
    EXPECT_EQ(message, "Excepted type NUMBER at stack position 2 but found STRING\nCall stack:\nraw(1)\n(end)\n");
}

TEST_F(LuaObjectTest, ObjectTableHoldsAddressGlobalsAndItself)
{
    // The object's table holds the globals as _G, itself as this, and a userdata at index 0.
    run("same = obj._G == _G and obj.this == obj and type(obj[0]) == 'userdata'");
    EXPECT_TRUE(lua.globals().getBoolean("same"));
}

TEST_F(LuaObjectTest, CallsScriptFunctionsOfTheObject)
{
    // These functions are added after setTable, yet call() finds them, so the global obj and the
    // object share one table.
    run("function obj.update(a, b) got = a + b end\n"
        "function obj.named(s, a, b) text = s .. (a * b) end\n"
        "function obj.flag(f) isTrue = f == true end\n"
        "function obj.ping() pings = (pings or 0) + 1 end\n"
        "function obj.withTable(t) fromTable = t.n end\n");
    player.call("update", 0.5f, 0.25f);
    // Lua computes 2 * 3 and appends it to the text, giving "x6".
    player.call("named", std::string("x"), 2.0f, 3.0f);
    player.call("flag", true);
    player.call("ping");
    player.call("ping");
    player.call("withTable", player.makeTable());
    lua::LuaTable& g = lua.globals();
    EXPECT_EQ(g.getNumber("got"), 0.75f);
    EXPECT_EQ(g.getString("text"), "x6");
    EXPECT_TRUE(g.getBoolean("isTrue"));
    EXPECT_EQ(g.getNumber("pings"), 2.0f);
    EXPECT_EQ(g.getNumber("fromTable"), 3.0f);
    EXPECT_EQ(lua.top(), 0);

    // No Lua code is running when native code makes this call, so there is no call stack to
    // report.
    EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { player.call("missing", "literal"); }),
              "attempt to call a nil value (call stack not available)");
    EXPECT_EQ(lua.top(), 0);
}

// Copies of a LuaFunction must keep the Lua function alive independently of the original.
TEST_F(LuaObjectTest, KeptFunctionIsCalledLaterAndSharedByCopies)
{
    run("obj.keep(function(t) calls = (calls or 0) + 1; last = t.n end)");
    lua::LuaFunction copy;
    copy = player.m_kept;
    player.m_kept(player.makeTable());
    EXPECT_EQ(lua.globals().getNumber("last"), 3.0f);

    // Leaves copy as the only holder. Assigning it to itself must not release the function, or the
    // collection below would free it.
    player.m_kept = lua::LuaFunction();
    copy = copy;
    run("collectgarbage()");
    lua::LuaTable t(&lua);
    t.setNumber("n", 9);
    copy(t);
    EXPECT_EQ(lua.globals().getNumber("calls"), 2.0f);
    EXPECT_EQ(lua.globals().getNumber("last"), 9.0f);
    EXPECT_EQ(lua.top(), 0);

    // The empty table arrives as nil, so reading t.n in the callback fails.
    EXPECT_THROW(copy(lua::LuaTable()), lua::LuaException);
    EXPECT_EQ(lua.top(), 0);
}

class Shape : public lua::LuaObject
{
public:
    // Registered while only the Shape part is constructed, yet a script's call must reach the
    // override in the finished object.
    explicit Shape(lua::LuaState* luastate) : lua::LuaObject(luastate) { registerMethod("area", &Shape::area); }
    virtual float area() const { return 1; }
};

class Square : public Shape
{
public:
    explicit Square(lua::LuaState* luastate) : Shape(luastate) { registerMethod("side", &Square::side); }
    float area() const override { return m_side * m_side; }
    void side(float s) { m_side = s; }
    float m_side = 0;
};

/** The engine object's base is not the first one, so its address differs from the object's. */
struct Listener
{
    virtual ~Listener() {}
    // Gives the first base a size, so the LuaObject base after it starts at a different address.
    int m_padding[4] = {};
};

// Methods are called with a pointer recovered from Lua; without adjusting for the base offset, set
// and get would touch the wrong memory.
class Listening : public Listener, public lua::LuaObject
{
public:
    explicit Listening(lua::LuaState* luastate) : lua::LuaObject(luastate)
    {
        registerMethod("set", &Listening::set);
        registerLuaMethod("get", this, &Listening::get);
    }
    void set(float v) { m_value = v; }
    int get(lua::LuaState* lua)
    {
        lua->pushNumber(m_value);
        return 1;
    }
    float m_value = 0;
};

TEST_F(LuaTest, MethodsDispatchThroughVirtualsAndBaseOffsets)
{
    Square square(&lua);
    Listening listening(&lua);
    // Confirms that the two addresses differ, without which the offset case would prove nothing.
    ASSERT_NE(static_cast<void*>(&listening), static_cast<void*>(static_cast<lua::LuaObject*>(&listening)));
    lua.globals().setTable("square", square);
    lua.globals().setTable("listening", listening);
    run("square.side(3); a = square.area()\n"
        "listening.set(4.5); v = listening.get()\n");
    // 9 is 3 * 3 from Square::area; the base version would have returned 1.
    EXPECT_EQ(lua.globals().getNumber("a"), 9.0f);
    EXPECT_EQ(listening.m_value, 4.5f);
    EXPECT_EQ(lua.globals().getNumber("v"), 4.5f);
}

TEST_F(LuaObjectTest, NativeMethodsInCoroutinesUseTheCoroutinesStack)
{
    // Results have to go to the coroutine's own stack, not the main one. With a = 10 the first
    // resume yields 20 + 6 + 3 = 29, and the second runs on from there to return 'hi co'.
    run("co = coroutine.create(function(a)\n"
        "  local s = obj.scale(a)\n"
        "  local t = obj.sum(1, 2, 3)\n"
        "  local n = obj.makeTable().n\n"
        "  coroutine.yield(s + t + n)\n"
        "  obj.move(4, 5)\n"
        "  return obj.greet('co')\n"
        "end)\n"
        "ok1, first = coroutine.resume(co, 10)\n"
        "ok2, second = coroutine.resume(co)\n"
        "wrapped = coroutine.wrap(function() return obj.sum(7, 8) end)()\n");
    lua::LuaTable& g = lua.globals();
    EXPECT_TRUE(g.getBoolean("ok1"));
    EXPECT_EQ(g.getNumber("first"), 29.0f);
    EXPECT_TRUE(g.getBoolean("ok2"));
    EXPECT_EQ(g.getString("second"), "hi co");
    EXPECT_EQ(player.m_x, 4.0f);
    EXPECT_EQ(g.getNumber("wrapped"), 15.0f);
    EXPECT_EQ(lua.top(), 0);

    std::string const message = testsupport::thrownMessage<lua::LuaException>(
        [&] { run("co = coroutine.create(function() obj.move(1, 'x') end)\nok, e = coroutine.resume(co)\nreached = true", "co"); });
    // coroutine.resume does not turn this failure into ok = false; it ends the script and reaches
    // the native caller.
    EXPECT_EQ(message, "Excepted type NUMBER at stack position 2 but found STRING\nCall stack:\nco(1)\n(end)\n");
    EXPECT_FALSE(g.getBoolean("reached"));
    EXPECT_EQ(lua.top(), 0);
}

/** Registers what its test asks for, in its constructor as real classes do. */
class Misregistered : public lua::LuaObject
{
public:
    // what selects the mistake: 0 uses a functor bound to other, 1 a null method pointer, and any
    // other value a null object.
    Misregistered(lua::LuaState* luastate, int what, lua::LuaObject* other) : lua::LuaObject(luastate)
    {
        if (what == 0)
        {
            // The functor names other but is registered on this object, which the binding must
            // refuse.
            lua::LuaFunctor const lf = lua::LuaFunctor::make(other, &Misregistered::nothing);
            registerClosure("foreign", &lf, &lua::LuaRawMethodDispatcher<Misregistered, void (Misregistered::*)()>::dispatch);
        }
        else if (what == 1)
        {
            // The cast gives the null pointer the method type that the template needs to deduce.
            registerLuaMethod("null", this, static_cast<int (Misregistered::*)(lua::LuaState*)>(nullptr));
        }
        else
        {
            registerLuaMethod("noObject", static_cast<Misregistered*>(nullptr), &Misregistered::raw);
        }
    }
    void nothing() {}
    int raw(lua::LuaState*) { return 0; }
};

// EXPECT_DEATH runs each statement in a child process and matches its error output against the
// pattern, so a fatal assertion does not end the test run.
TEST(LuaObjectDeathTest, RegistrationMistakesAreFatal)
{
    lua::LuaState lua;
    lua::LuaObject other(&lua);
    EXPECT_DEATH(Misregistered(&lua, 0, &other), "lf->obj == this");
    EXPECT_DEATH(Misregistered(&lua, 1, nullptr), "func != 0 && obj != 0");
    EXPECT_DEATH(Misregistered(&lua, 2, nullptr), "func != 0 && obj != 0");
}

TEST(LuaObjectDeathTest, RawMethodArgumentCountAssertion)
{
    lua::LuaState lua;
    Player player(&lua);
    lua.globals().setTable("obj", player);
    // One argument breaks the assertion in pair that the stack is empty. The pattern is a regular
    // expression, so the parentheses are escaped.
    EXPECT_DEATH(luatest::run(lua, "obj.pair(1)"), "lua->top\\(\\) == 0");
}
} // namespace
