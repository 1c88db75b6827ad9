/*
 * Checks the C++ wrapper around a Lua interpreter by running real Lua: type queries, strict and
 * converting readers, table access, calls, and compiling chunks from a stream. A test typically
 * pushes values or runs a script, then reads the outcome from the stack or from the globals.
 * Errors raised inside Lua have to surface as C++ exceptions, so their exact texts are caught and
 * compared. Many tests also compare the stack height afterwards, because a slot left behind or
 * taken too many would shift the indexes of later code. The fixture builds a new interpreter per
 * test, so globals do not carry over.
 */
#include "LuaRun.h"
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <lua/LuaException.h>
#include <lua/LuaFunction.h>
#include <lua/LuaStackRestore.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace
{
using luatest::LuaTest;
using lua::LuaState;

TEST(LuaStateTypes, NamesOfTheTypeCodes)
{
    // The array index is the type code, in the order of Lua's own constants from nil (0) to thread
    // (8), so reordering the enumeration breaks the cast below.
    char const* const names[] = {"NIL", "BOOLEAN", "LIGHTUSERDATA", "NUMBER", "STRING", "TABLE", "FUNCTION", "USERDATA", "THREAD"};
    for (int i = 0; i < 9; ++i)
        EXPECT_STREQ(LuaState::toString(static_cast<LuaState::Type>(i)), names[i]) << i;
    EXPECT_STREQ(LuaState::toString(LuaState::TYPE_INVALID), "INVALID");
    // Nine is the first code past thread, so it takes the same fallback name as the invalid type.
    EXPECT_STREQ(LuaState::toString(static_cast<LuaState::Type>(9)), "INVALID");
}

TEST_F(LuaTest, TypeTestsAreExactOrLooseAsDocumented)
{
    // The pushes fix the positive indexes that the cases use: the number is at 1 and the table at
    // 6, which is also -1.
    lua.pushNumber(5);
    lua.pushString("12");
    lua.pushString("x");
    lua.pushBoolean(false);
    lua.pushNil();
    lua.newTable();
    // The type code is exact, while isNumber and isString follow Lua's conversions. The string
    // "12" therefore counts as a number and the number 5 as a string, but "x" is no number and a
    // boolean is neither. Index 9 lies above the top of the stack and is answered with the invalid
    // type instead of an error.
    struct Case
    {
        int index;
        LuaState::Type type;
        bool isNil, isBoolean, isTable, isNumber, isString;
    } const cases[] = {
        {1, LuaState::TYPE_NUMBER, false, false, false, true, true},
        {2, LuaState::TYPE_STRING, false, false, false, true, true},
        {3, LuaState::TYPE_STRING, false, false, false, false, true},
        {4, LuaState::TYPE_BOOLEAN, false, true, false, false, false},
        {5, LuaState::TYPE_NIL, true, false, false, false, false},
        {6, LuaState::TYPE_TABLE, false, false, true, false, false},
        {-1, LuaState::TYPE_TABLE, false, false, true, false, false},
        {9, LuaState::TYPE_INVALID, false, false, false, false, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(lua.type(c.index), c.type);
        EXPECT_EQ(lua.isNil(c.index), c.isNil);
        EXPECT_EQ(lua.isBoolean(c.index), c.isBoolean);
        EXPECT_EQ(lua.isTable(c.index), c.isTable);
        EXPECT_EQ(lua.isNumber(c.index), c.isNumber);
        EXPECT_EQ(lua.isString(c.index), c.isString);
    }
    // The queries must not push or pop anything, so the six values are still there.
    EXPECT_EQ(lua.top(), 6);
    lua.pop(6);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTest, StrictReadersRefuseLooseValues)
{
    // The string is at 1, the number at 2 and nil at 3, which is also -1.
    lua.pushString("12");
    lua.pushNumber(3);
    lua.pushNil();
    struct Case
    {
        // Wrapping the reader in a function lets thrownMessage catch what it throws. The message
        // quotes the index as the caller gave it, so -1 stays -1, and position 4, one above the
        // top, is reported as INVALID.
        std::function<void()> read;
        char const* message;
    } const cases[] = {
        {[&] { lua.toNumber(1); }, "Excepted type NUMBER at stack position 1 but found STRING (call stack not available)"},
        {[&] { lua.toInt(1); }, "Excepted type NUMBER at stack position 1 but found STRING (call stack not available)"},
        {[&] { lua.toString(2); }, "Excepted type STRING at stack position 2 but found NUMBER (call stack not available)"},
        {[&] { lua.toBoolean(-1); }, "Excepted type BOOLEAN at stack position -1 but found NIL (call stack not available)"},
        {[&] { lua.toTable(4); }, "Excepted type TABLE at stack position 4 but found INVALID (call stack not available)"},
        {[&] { lua.toFunction(2); }, "Excepted type FUNCTION at stack position 2 but found NUMBER (call stack not available)"},
        {[&] { lua.checkType(3, LuaState::TYPE_STRING); }, "Excepted type STRING at stack position 3 but found NIL (call stack not available)"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>(c.read), c.message);
    // A refused read leaves the value as it was. Lua's own string conversion would have turned the
    // number at 2 into a string in place, and the strict toNumber here would then throw.
    EXPECT_STREQ(lua.toString(1), "12");
    EXPECT_EQ(lua.toNumber(2), 3.0f);
    EXPECT_EQ(lua.top(), 3);
}

TEST_F(LuaTest, IntegerReadersAreExactAndSaturate)
{
    // Fractions are cut towards zero, and values out of range stop at the nearest limit. For
    // example 3000000001 is above INT_MAX, so the int reader saturates while the unsigned one
    // returns it exactly, and -2.7 gives -2 as int but 0 as unsigned. 16777217 is 2^24 + 1, the
    // first whole number a float cannot hold, so a reader that went through float would return
    // 16777216.
    struct Case
    {
        double value;
        int asInt;
        unsigned asUnsigned;
    } const cases[] = {
        {2.7, 2, 2u},
        {-2.7, -2, 0u},
        {-5, -5, 0u},
        {16777217, 16777217, 16777217u},
        {3000000001.0, INT_MAX, 3000000001u},
        {-3e9, INT_MIN, 0u},
        {1e10, INT_MAX, UINT_MAX},
        {4294967295.0, INT_MAX, UINT_MAX},
    };
    for (Case const& c : cases)
    {
        // Nothing in the loop pops the member pushed below; this object puts the stack back at the
        // end of each turn.
        lua::LuaStackRestore restore(&lua);
        // to_string writes six decimals and no exponent, so 2.7 reaches Lua as 2.700000 and 1e10
        // as plain digits.
        run("v = " + std::to_string(c.value));
        lua.globals().pushMember("v");
        EXPECT_EQ(lua.toInt(-1), c.asInt) << c.value;
        EXPECT_EQ(lua.toUnsigned(-1), c.asUnsigned) << c.value;
    }
    // NaN compares false with both limits, so it needs its own rule: both readers give 0.
    run("v = 0/0");
    lua.globals().pushMember("v");
    EXPECT_EQ(lua.toInt(-1), 0);
    EXPECT_EQ(lua.toUnsigned(-1), 0u);
    lua.pop(1);
}

TEST_F(LuaTest, PushedStringsKeepZeroBytesOnlyWithALength)
{
    lua::LuaTable t(&lua);
    // The table lands at index 1 and stays there while rawSetI takes the pushed values off one by
    // one. With a value on top, -2 names the same table as 1.
    LuaState::pushTable(lua.lua(), &t);
    lua.pushString(std::string("a\0b", 3));
    lua.rawSetI(1, 1);
    // A plain character pointer has no length, so the string ends at the first zero byte and only
    // "a" is stored.
    lua.pushString("a\0b");
    lua.rawSetI(-2, 2);
    LuaState::pushString(lua.lua(), std::string("\0\0", 2));
    lua.rawSetI(1, 3);
    EXPECT_EQ(lua.top(), 1);
    lua.pop(1);
    lua.globals().setTable("t", t);
    run("n1, n2, n3 = #t[1], #t[2], #t[3]");
    EXPECT_EQ(lua.globals().getNumber("n1"), 3.0f);
    EXPECT_EQ(lua.globals().getNumber("n2"), 1.0f);
    EXPECT_EQ(lua.globals().getNumber("n3"), 2.0f);
}

TEST_F(LuaTest, PushTableGivesNilWithoutAReference)
{
    // A handle made without a state refers to no table. It and a null pointer both still push one
    // nil, so a caller can count on exactly one new slot.
    lua::LuaTable empty;
    LuaState::pushTable(lua.lua(), nullptr);
    LuaState::pushTable(lua.lua(), &empty);
    EXPECT_TRUE(lua.isNil(1));
    EXPECT_TRUE(lua.isNil(2));
    lua.pop(2);
}

TEST_F(LuaTest, TableAccessRunsMetamethodsProtected)
{
    // Reading a missing key of t gives the key with "!" added, and writing stores twice the value
    // or raises an error for the key "bad". Reading from u fails inside Lua itself, by arithmetic
    // on nil, instead of through error().
    run("t = setmetatable({}, {__index = function(t, k) return k .. '!' end,"
        "                      __newindex = function(t, k, v) if k == 'bad' then error('no ' .. k) end rawset(t, k, v * 2) end})"
        "u = setmetatable({}, {__index = function() return nil + 1 end})");
    lua.globals().pushMember("t");
    lua.pushString("key");
    // The key on top is replaced by the result of __index, which proves that the access is not
    // raw.
    lua.getTable(1);
    EXPECT_STREQ(lua.toString(-1), "key!");
    lua.pop(1);
    lua.pushString("n");
    lua.pushNumber(4);
    // Key and value are both taken off. The stored value is 8, since __newindex doubles the 4
    // before its rawset.
    lua.setTable(1);
    EXPECT_EQ(lua.top(), 1);
    EXPECT_EQ(lua.globals().getTable("t").getNumber("n"), 8.0f);

    lua.pushString("bad");
    lua.pushNumber(1);
    // On failure the key and the value are gone as well, so a caller that catches the exception
    // has nothing to clean up.
    EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { lua.setTable(1); }).substr(0, 6), "no bad");
    EXPECT_EQ(lua.top(), 1);

    lua.globals().pushMember("u");
    lua.pushString("x");
    // The failed read removes the key too and pushes no result, leaving just the tables t and u.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { lua.getTable(2); });
    EXPECT_NE(message.find("attempt to perform arithmetic on a nil value"), std::string::npos) << message;
    EXPECT_EQ(lua.top(), 2);
    lua.pop(2);
}

TEST_F(LuaTest, NextWalksEveryPairAndRefusesForeignKeys)
{
    run("t = {10, 20, x = 30}");
    lua.globals().pushMember("t");
    double sum = 0;
    int pairs = 0;
    // A nil key starts the walk. Each successful next() swaps the key for the following key and
    // its value; popping only the value leaves the key for the next turn. The last call takes the
    // key off and pushes nothing, so only the table remains. The values 10, 20 and 30 add up to
    // 60.
    lua.pushNil();
    while (lua.next(1))
    {
        sum += lua.toNumber(-1);
        ++pairs;
        lua.pop(1);
    }
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(sum, 60.0);
    EXPECT_EQ(lua.top(), 1);

    // A key that is not in the table gives Lua no place to continue from. That error arrives as an
    // exception, with the key already removed.
    lua.pushString("missing");
    EXPECT_THROW(lua.next(1), lua::LuaException);
    EXPECT_EQ(lua.top(), 1);
    lua.pop(1);
}

TEST_F(LuaTest, CallReturnsResultsOrThrowsWithTheStackAsItWas)
{
    run("function add(a, b) return a + b end");
    // This value lies below the function and its arguments, to show that neither a good nor a
    // failed call touches slots that are not its own.
    lua.pushNumber(7);
    lua.globals().pushMember("add");
    lua.pushNumber(1);
    lua.pushNumber(2);
    // The call takes off the function and its two arguments and leaves one result.
    lua.call(2, 1);
    EXPECT_EQ(lua.toNumber(-1), 3.0f);
    lua.pop(1);

    lua.globals().pushMember("add");
    lua.pushNumber(1);
    // With one argument b is nil, so the addition fails. The function and its argument are still
    // removed, and no placeholder for the expected result is left.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { lua.call(1, 1); });
    EXPECT_EQ(message, "[string \"test\"]:1: attempt to perform arithmetic on local 'b' (a nil value) (call stack not available)");
    EXPECT_EQ(lua.top(), 1);
    EXPECT_EQ(lua.toNumber(1), 7.0f);
}

TEST_F(LuaTest, SetFEnvGivesAFunctionItsGlobals)
{
    run("function f() x = 5 end");
    lua::LuaTable env(&lua);
    lua.globals().pushMember("f");
    LuaState::pushTable(lua.lua(), &env);
    // The environment is on top and the function just below it, at -2. setFEnv takes the table
    // off, which leaves the function ready for the call.
    lua.setFEnv(-2);
    lua.call(0, 0);
    EXPECT_EQ(env.getNumber("x"), 5.0f);
    EXPECT_TRUE(lua.globals().isNil(0));
    EXPECT_FALSE(lua.globals().isNumber("x"));
}

TEST_F(LuaTest, CompileFailureNamesTheChunk)
{
    // A syntax error is found before anything runs; the message quotes the chunk name in Lua's own
    // form.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run("x = = 1", "broken"); });
    EXPECT_EQ(message, "Error while compiling Lua: [string \"broken\"]:1: unexpected symbol near '='");
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTest, EmptyChunkRuns)
{
    // A stream without bytes is a valid, empty chunk to Lua and not an error.
    io::ByteArrayInputStream empty;
    lua.compile(empty, "empty", nullptr);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTest, EnvironmentTableTakesTheChunksGlobals)
{
    lua::LuaTable env(&lua);
    env.setNumber("given", 2);
    // The table takes the place of the globals for the whole chunk: x is stored in it and given is
    // read from it.
    run("x = 1; seen = given; p = print", "env", &env);
    EXPECT_EQ(env.getNumber("x"), 1.0f);
    EXPECT_EQ(env.getNumber("seen"), 2.0f);
    EXPECT_TRUE(env.isNil(0));
    EXPECT_FALSE(env.isTable("p"));
    EXPECT_FALSE(lua.globals().isNumber("x"));
    EXPECT_EQ(lua.top(), 0);
}

/** Records the size of every read asked for and given. */
class RecordingStream : public io::InputStream
{
public:
    // The data comes from a stream in memory; with failing set, only the first read succeeds.
    RecordingStream(std::string const& text, bool failing = false)
        : io::InputStream(lang::Ptr<io::InputStream>()), m_in(text.data(), static_cast<int>(text.size())), m_failing(failing)
    {
    }
    int read(void* data, int size) override
    {
        // An entry in m_asked means that one read has already been served. The failure is thrown
        // before the size is recorded.
        if (m_failing && !m_asked.empty())
            lang::throwError(io::IOException(lang::Format("Failed to read {0} bytes from {1}", size, toString())));
        m_asked.push_back(size);
        int const n = m_in.read(data, size);
        m_given.push_back(n);
        return n;
    }
    int available() const override { return m_in.available(); }
    std::string toString() const override { return "recording"; }

    std::vector<int> m_asked;
    std::vector<int> m_given;

private:
    io::ByteArrayInputStream m_in;
    bool m_failing;
};

TEST_F(LuaTest, ChunkIsReadIn2048BytePieces)
{
    // The 5000 bytes split into 2048, 2048 and 904. The last request is cut to what is left, and
    // no further read is made to find the end.
    std::string code = "x = 1";
    code.resize(5000, ' ');
    RecordingStream in(code);
    lua.compile(in, "pieces", nullptr);
    EXPECT_EQ(in.m_asked, (std::vector<int>{2048, 2048, 904}));
    EXPECT_EQ(in.m_given, (std::vector<int>{2048, 2048, 904}));
    EXPECT_EQ(lua.globals().getNumber("x"), 1.0f);
}

TEST_F(LuaTest, StreamFailureWhileCompilingReachesTheCaller)
{
    // The first 2048 bytes already hold a complete assignment followed by a comment. The second
    // read, for the remaining 952 bytes, is the one that fails.
    std::string code = "x = 1 --";
    code.resize(3000, '-');
    RecordingStream in(code, true);
    lua.pushNumber(1);
    // The stream's exception keeps its own type instead of becoming a LuaException. The chunk is
    // dropped without running, so x stays unset, and only the number pushed before remains on the
    // stack.
    std::string const message = testsupport::thrownMessage<io::IOException>([&] { lua.compile(in, "failing", nullptr); });
    EXPECT_EQ(message, "Failed to read 952 bytes from recording");
    EXPECT_EQ(lua.top(), 1);
    EXPECT_FALSE(lua.globals().isNumber("x"));
    lua.pop(1);
}

TEST_F(LuaTest, ScriptErrorCarriesTheCallStack)
{
    std::string const deep = "function inner() error(MESSAGE) end\n"
                             "function outer() inner() end\n"
                             "outer()\n";
    // The level given as second argument changes nothing, and a number is shown as text. A table
    // or nil cannot be shown, so its type is named instead; calling error() without an argument
    // counts as nil.
    struct Case
    {
        char const* message;
        char const* expected;
    } const cases[] = {
        {"'boom'", "boom\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
        {"'boom', 2", "boom\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
        {"42", "42\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
        {"{code = 1}", "(error object is a table value)\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
        {"nil", "(error object is a nil value)\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
        {"", "(error object is a nil value)\nCall stack:\ndeep(1)\ndeep(2)\ndeep(3)\n(end)\n"},
    };
    for (Case const& c : cases)
    {
        std::string code = deep;
        code.replace(code.find("MESSAGE"), 7, c.message);
        EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { run(code, "deep"); }), c.expected) << c.message;
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaTest, CallStackShowsAtMostTenLevels)
{
    std::string const message = testsupport::thrownMessage<lua::LuaException>(
        [&] { run("function f(n) if n == 0 then error('deep') end f(n - 1) end\nf(20)", "rec"); });
    std::string expected = "deep\nCall stack:\n";
    for (int i = 0; i < 10; ++i)
        expected += "rec(1)\n";
    EXPECT_EQ(message, expected + "(end)\n");
}

TEST_F(LuaTest, LongChunkNameKeepsItsEnd)
{
    // The name has 610 characters. The entry is shortened at the front, since the end with the
    // file name tells more.
    std::string const name = std::string(600, 'a') + "/level.lua";
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run("error('x')", name); });
    std::string const line = message.substr(message.find("Call stack:\n") + 12);
    EXPECT_EQ(line.substr(0, 3), "...");
    // The 21 characters are the last name character of the padding, "/level.lua", the line number,
    // the end mark and two line breaks.
    EXPECT_EQ(line.substr(line.size() - 21), "a/level.lua(1)\n(end)\n");
    EXPECT_LT(line.find('\n'), 512u);
}

TEST_F(LuaTest, RunTimeErrorOutsidePcallHasNoCallStack)
{
    // Lua raises this error itself, without error(), so the message keeps Lua's position prefix
    // and has no list of calls.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { run("local t = nil\nx = t.field", "rt"); });
    EXPECT_EQ(message, "[string \"rt\"]:2: attempt to index local 't' (a nil value) (call stack not available)");
}

TEST_F(LuaTest, StandardLibrariesButNotDebug)
{
    run("ok = package ~= nil and table ~= nil and io ~= nil and os ~= nil and string ~= nil and math ~= nil "
        "and coroutine ~= nil and debug == nil");
    EXPECT_TRUE(lua.globals().getBoolean("ok"));
}

TEST_F(LuaTest, NumbersAreDoublePrecision)
{
    // In single precision 16777217 + 1 would come out as 16777216, and half a second added to a
    // present-day time would be rounded away.
    run("big = 16777217 + 1; t = os.time() + 0.5; same = t - math.floor(t) == 0.5");
    lua.globals().pushMember("big");
    EXPECT_EQ(lua.toInt(-1), 16777218);
    EXPECT_EQ(lua.toUnsigned(-1), 16777218u);
    lua.pop(1);
    EXPECT_TRUE(lua.globals().getBoolean("same"));
}
} // namespace
