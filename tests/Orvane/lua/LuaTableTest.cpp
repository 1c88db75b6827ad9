/*
 * Checks the C++ handle on a Lua table: typed getters and setters, several handles on one table,
 * and saving a table as Lua text. The saving tests follow a round trip, in which a script builds a
 * table, the writer turns it into text, a fresh table reads that text, and Lua itself compares the
 * two. Tables that could not survive the trip, because of cycles, depth or limits of the parser,
 * have to be refused with an exception. The helpers share one interpreter and overwrite its
 * globals t, a, b and equal.
 */
#include "LuaRun.h"
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lua/LuaException.h>
#include <lua/LuaKeywordChecker.h>
#include <lua/LuaObject.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using luatest::LuaTest;
using luatest::written;

// A returned handle holds its own reference to its table, so it stays valid when a later helper
// call overwrites the global it came from.
class LuaTableTest : public LuaTest
{
protected:
    /** The global table t after running the code. */
    lua::LuaTable table(std::string const& code)
    {
        // The code has to assign a table to t, because getTable throws for any other type.
        run(code);
        return lua.globals().getTable("t");
    }

    /** A fresh table filled by reading the text. */
    lua::LuaTable readBack(std::string const& text)
    {
        lua::LuaTable t(&lua);
        io::ByteArrayInputStream in(text.data(), static_cast<int>(text.size()));
        // The text runs as a chunk with t as its environment, so top-level assignments become
        // fields of t.
        t.read(in);
        return t;
    }

    /** Deep equality, decided by Lua itself. */
    bool same(lua::LuaTable const& a, lua::LuaTable const& b)
    {
        lua.globals().setTable("a", a);
        lua.globals().setTable("b", b);
        // The first loop finds values that differ or are missing in y, the second finds keys that
        // only y has. NaN counts as equal to NaN, unlike in Lua. The sign of zero goes unnoticed,
        // because 0 == -0 in Lua. The function recurses without a check for cycles, so it must not
        // be given a table that contains itself.
        run("local function eq(x, y)\n"
            "  if type(x) ~= 'table' or type(y) ~= 'table' then return x == y or (x ~= x and y ~= y) end\n"
            "  for k, v in pairs(x) do if not eq(v, y[k]) then return false end end\n"
            "  for k in pairs(y) do if x[k] == nil then return false end end\n"
            "  return true\n"
            "end\n"
            "equal = eq(a, b)");
        return lua.globals().getBoolean("equal");
    }
};

TEST_F(LuaTableTest, RawGettersConvertAsDocumented)
{
    // The fields cover values that Lua converts: the number 5 reads as the string "5" and the
    // string '2.5' as a number, while a missing key or the text 'x' reads as the number 0.
    lua::LuaTable t = table("t = {five = 5, text = 'x', numeric = '2.5', zero = 0, no = false, sub = {}, [3] = 7, "
                            "nul = 'a\\0b'}");
    EXPECT_EQ(t.getNumber("missing"), 0.0f);
    EXPECT_EQ(t.getNumber("numeric"), 2.5f);
    EXPECT_EQ(t.getNumber("text"), 0.0f);
    EXPECT_EQ(t.getNumber(3), 7.0f);
    EXPECT_EQ(t.getString("five"), "5");
    EXPECT_EQ(t.getString("sub"), "");
    EXPECT_EQ(t.getString("nul"), std::string("a\0b", 3));
    // Only nil and false are false in Lua, so 0 reads as true, although isBoolean denies that it
    // is a boolean.
    EXPECT_TRUE(t.getBoolean("zero"));
    EXPECT_FALSE(t.getBoolean("no"));
    EXPECT_FALSE(t.getBoolean("missing"));
    EXPECT_TRUE(t.isString("five"));
    EXPECT_TRUE(t.isNumber("numeric"));
    EXPECT_FALSE(t.isNumber("text"));
    EXPECT_TRUE(t.isTable("sub"));
    EXPECT_TRUE(t.isTable(std::string("sub")));
    EXPECT_TRUE(t.isBoolean("no"));
    EXPECT_FALSE(t.isBoolean("zero"));
    EXPECT_TRUE(t.isNil(4));
    EXPECT_FALSE(t.isNil(3));
    // The size counts all pairs, with the key 3 and the named fields alike, and not just a list
    // part.
    EXPECT_EQ(t.size(), 8);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTableTest, SettersStoreRawValues)
{
    // The __newindex handler raises an error for any new key, so a setter that did not store raw
    // would throw here.
    run("t = setmetatable({}, {__newindex = function() error('not raw') end})");
    lua::LuaTable t = lua.globals().getTable("t");
    lua::LuaTable sub(&lua);
    sub.setNumber("n", 1);
    t.setString(1, std::string("a\0b", 3));
    t.setString("name", "ann");
    t.setNumber(2, 16.5f);
    t.setNumber("score", 120);
    t.setBoolean(std::string("on"), true);
    t.setBoolean("off", false);
    t.setTable(3, sub);
    t.setTable(std::string("sub"), sub);
    t.setTable("same", sub);
    // This overload takes a pointer, which lets a caller pass null to clear a field, as done
    // below.
    t.setTable("alias", &sub);
    run("ok = #t[1] == 3 and t.name == 'ann' and t[2] == 16.5 and t.score == 120 and t.on == true "
        "and t.off == false and t[3] == t.sub and t.same == t.sub and t.alias.n == 1");
    EXPECT_TRUE(lua.globals().getBoolean("ok"));

    lua::LuaTable const empty;
    // Storing an empty handle under a number removes the entry. Under a string key the pointer
    // form does the same for null and for an empty handle.
    t.setTable(3, empty);
    t.setTable("alias", nullptr);
    t.setTable("same", &empty);
    EXPECT_TRUE(t.isNil(3));
    EXPECT_FALSE(t.isTable("alias"));
    EXPECT_FALSE(t.isTable("same"));
    // Ten keys were set and three removed, which leaves seven.
    EXPECT_EQ(t.size(), 7);
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTableTest, GetTableOfANonTableThrows)
{
    lua::LuaTable t = table("t = {score = 5, [2] = 'x'}");
    struct Case
    {
        // The string, character pointer and number overloads each put their own key into the
        // message. A missing key is reported as type NIL.
        std::function<void()> get;
        char const* message;
    } const cases[] = {
        {[&] { t.getTable("score"); }, "Tried to get value score from table, but type was NUMBER instead of TABLE"},
        {[&] { t.getTable(std::string("none")); }, "Tried to get value none from table, but type was NIL instead of TABLE"},
        {[&] { t.getTable(2); }, "Tried to get value 2 from table, but type was STRING instead of TABLE"},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>(c.get), c.message);
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaTableTest, HandlesShareTheTable)
{
    // The handle is made with new so that it can be deleted while its copies are in use.
    lua::LuaTable* first = new lua::LuaTable(&lua);
    first->setNumber("n", 1);
    lua::LuaTable second;
    second = *first;
    lua::LuaTable third(*first);
    // Assigning a handle to itself must not let go of the reference it is about to take over.
    third = third;
    delete first;
    // The table is in no global, so only the references of second and third keep it from being
    // collected here.
    run("collectgarbage()");
    second.setNumber("m", 2);
    EXPECT_EQ(third.getNumber("n"), 1.0f);
    EXPECT_EQ(third.getNumber("m"), 2.0f);
    // Taking over an empty handle gives up the reference and the state of second; third still sees
    // both fields.
    second = lua::LuaTable();
    EXPECT_EQ(second.luaState(), nullptr);
    EXPECT_EQ(third.size(), 2);
    EXPECT_EQ(lua::LuaTable(nullptr).luaState(), nullptr);
}

TEST(LuaTableDeathTest, EmptyHandleIsAProgrammingError)
{
    // Each EXPECT_DEATH statement runs in a child process, and its pattern is matched against what
    // the failed assertion prints. The handles here therefore survive to the end of the test.
    lua::LuaState lua;
    lua::LuaTable empty;
    lua::LuaTable t(&lua);
    io::ByteArrayOutputStream out;
    EXPECT_DEATH(empty.getNumber("x"), "m_ref >= 0");
    EXPECT_DEATH(empty.setString("x", "y"), "m_ref >= 0, function setString");
    // The writer stops at the missing state, before it looks at the reference.
    EXPECT_DEATH(empty.write(out, 0, false), "m_luastate");
    // Under a string key an empty handle passed by reference is a programming error, unlike the
    // pointer form, which removes the field. The pattern accepts either parameter name.
    EXPECT_DEATH(t.setTable("x", empty), "v.m_ref >= 0|value.m_ref >= 0");
}

TEST_F(LuaTableTest, WritesTheTableTextExactly)
{
    // The top level is written as assignments, so only keys that can stand as bare names appear
    // there; list items and keys such as 'my key', 3.5 or 'end' are left out. Inside a nested
    // table such keys are written in brackets. List items share a line up to the first hole, so in
    // {1, 2, nil, 4} the 4 is written as [4] = 4.
    struct Case
    {
        // Functions, coroutines and userdata have no text form and are left out, as are the nested
        // keys _G and this.
        char const* code;
        // A zero byte is written with three digits. In the case with '1' after it, the text \0001
        // reads back as the zero byte followed by the digit 1, where a shorter \01 would be read
        // as a single byte.
        char const* text;
    } const cases[] = {
        {"t = {score = 120}", "score = 120\n"},
        {"t = {name = 'ann'}", "name = \"ann\"\n"},
        {"t = {flags = {true, false}}", "flags = {\n    true,false,\n}\n"},
        {"t = {pos = {x = 1.5}}", "pos = {\n    x = 1.5,\n}\n"},
        {"t = {a = {b = {1, 2}}}", "a = {\n    b = {\n        1,2,\n    },\n}\n"},
        {"t = {e = {}}", "e = {\n\n}\n"},
        {"t = {}", "\n"},
        {"t = {1, 2, ['my key'] = 1, [3.5] = 2, ['end'] = 3, [true] = 4}", "\n"},
        {"t = {n = {1, 2, nil, 4}}", "n = {\n    1,2,\n    [4] = 4,\n}\n"},
        {"t = {n = {1, 2, x = 3}}", "n = {\n    1,2,\n    x = 3,\n}\n"},
        {"t = {n = {['my key'] = 1}}", "n = {\n    [\"my key\"] = 1,\n}\n"},
        {"t = {n = {[7] = 1}}", "n = {\n    [7] = 1,\n}\n"},
        {"t = {n = {['end'] = true}}", "n = {\n    [\"end\"] = true,\n}\n"},
        {"t = {n = {[false] = 'f'}}", "n = {\n    [false] = \"f\",\n}\n"},
        {"t = {n = {['a\\0b'] = 1}}", "n = {\n    [\"a\\000b\"] = 1,\n}\n"},
        {"t = {['a\\0b'] = 1}", "\n"},
        {"t = {s = 'q\"b\\\\c\\nd\\re'}", "s = \"q\\\"b\\\\c\\nd\\re\"\n"},
        {"t = {s = 'a\\0' .. '1'}", "s = \"a\\0001\"\n"},
        {"t = {f = print, n = {print, g = print}}", "n = {\n\n}\n"},
        {"t = {co = coroutine.create(function() end), u = newproxy()}", "\n"},
        {"t = {n = {_G = 1, this = 2}}", "n = {\n}\n"},
        {"t = {n = {1, _G = 2}}", "n = {\n    1,\n}\n"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(written(table(c.code)), c.text) << c.code;
}

TEST_F(LuaTableTest, NumbersAreWrittenToReadBackEqual)
{
    // Whole numbers are written with their digits in full, and 0.1 without the noise of its binary
    // form. The text 1e999 is too large for a double and so reads back as infinity. NaN is written
    // as 0/0, which stays NaN whatever the sign of the zeros. Negative zero negates the string
    // "0", which Lua converts when it runs the code, so no constant zero of the chunk can change
    // its sign.
    struct Case
    {
        char const* value;
        char const* text;
    } const cases[] = {
        {"1234567", "1234567"},
        {"16777217", "16777217"},
        {"1700000000123", "1700000000123"},
        {"99999999999999", "99999999999999"},
        {"-0.5", "-0.5"},
        {"0.1", "0.1"},
        {"1e300", "1e+300"},
        {"1/0", "1e999"},
        {"-1/0", "-1e999"},
        {"0/0", "0/0"},
        {"-0", "-\"0\""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.value);
        lua::LuaTable t = table(std::string("t = {v = ") + c.value + "}");
        std::string const text = written(t);
        EXPECT_EQ(text, std::string("v = ") + c.text + "\n");
        // This comparison accepts either sign of zero, so for "-0" it is the text check above that
        // counts.
        EXPECT_TRUE(same(t, readBack(text)));
    }
}

TEST_F(LuaTableTest, TextReadsBackToTheSameTable)
{
    // Odd keys are put in a nested table because the top level would drop them. The shared table
    // is written twice and comes back as two equal tables, which passes because contents are
    // compared and not identity. The ids go beyond 32 bits and beyond what a float can hold.
    char const* const tables[] = {
        "t = {score = 120, name = 'ann', flags = {true, false}, pos = {x = 1.5, y = 2}}",
        "t = {a = {b = {c = {1, 2, {3, {}}}}}}",
        "t = {n = {1, 2, nil, 4, nil, nil, 7, x = 'y', [100] = 1}}",
        "t = {keys = {['my key'] = 1, ['end'] = 2, ['2x'] = 3, [-1] = 4, [0.5] = 5, [true] = 6, [1/0] = 7, x_1 = 8}}",
        "t = {s = '\\\\ \" \\n \\r \\t \\0 \\0001 \\255 [[ ]] end'}",
        "t = {shared = {1}, again = nil}; t.again = t.shared",
        "t = {ids = {16777217, 4294967296, 1700000000123, -2147483649}}",
    };
    for (char const* code : tables)
    {
        lua::LuaTable t = table(code);
        std::string const text = written(t);
        EXPECT_TRUE(same(t, readBack(text))) << code << "\n" << text;
    }
}

TEST_F(LuaTableTest, ZeroesAndInfinitiesKeepTheirSignsInEveryOrder)
{
    // Lua folds 0 and -0 into one constant of the chunk: whichever comes first decides what
    // a later "1/0" or "-0" divides by or means.
    char const* const values[] = {"0", "-0", "1/0", "-1/0", "0/0"};
    // The order starts sorted, so next_permutation visits all 120 orders before it wraps round and
    // ends the loop.
    std::vector<int> order = {0, 1, 2, 3, 4};
    // Zero and negative zero compare equal, so the sign bit is put into the description. The sign
    // of NaN carries no meaning and is left out.
    auto describe = [](double v) {
        return std::string(std::isnan(v) ? "nan" : std::isinf(v) ? "inf" : v == 0 ? "zero" : "number") +
               (std::signbit(v) && !std::isnan(v) ? "-" : "+");
    };
    do
    {
        std::string list;
        std::string fields;
        for (size_t i = 0; i < order.size(); ++i)
        {
            list += std::string(i ? ", " : "") + values[order[i]];
            fields += std::string(i ? ", " : "") + "f" + std::to_string(i) + " = " + values[order[i]];
        }
        SCOPED_TRACE(list);
        // The values appear in the same order as list items and as named fields, so that both ways
        // of writing a value are tried.
        lua::LuaTable t = table("t = {list = {" + list + "}, fields = {" + fields + "}}");
        lua::LuaTable back = readBack(written(t));
        for (int i = 0; i < static_cast<int>(order.size()); ++i)
        {
            // The expectation is taken from the table Lua built and not from the source text,
            // since "-0" may have come out as plain zero there.
            double const expected = t.getTable("list").getNumber(i + 1);
            EXPECT_EQ(describe(back.getTable("list").getNumber(i + 1)), describe(expected)) << values[order[i]];
            std::string const field = "f" + std::to_string(i);
            EXPECT_EQ(describe(back.getTable("fields").getNumber(field.c_str())), describe(expected)) << values[order[i]];
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(LuaTableTest, TablesTheReaderCouldNotReadAreRefusedWhenWritten)
{
    // Lua's parser holds at most 262143 constants in one chunk (found by test: 262142 numbers
    // and the name v), and a register for each table and each list item that waits while a
    // nested constructor is read, 250 in all (found: 124 levels of {1, {...}}).
    auto distinctNumbers = [&](int count) {
        // Equal numbers would share one constant, so the values all differ. They are made in a
        // loop to keep this chunk itself far below the limit.
        return table("t = {v = {}}; for i = 1, " + std::to_string(count) + " do t.v[i] = i + 0.5 end");
    };
    // Each level costs about two registers, one for its table and one for the waiting 1. That
    // makes about 200 for 100 levels, which fits, and about 280 for 140 levels, which does not.
    // Both depths are below the separate limit of 150 levels, so that check cannot be the one that
    // refuses.
    auto listsBeforeTables = [&](int depth) {
        // {1, {1, {1, ...}}}
        return table("t = {v = {1}}; local c = t.v; for i = 1, " + std::to_string(depth) +
                     " do local n = {1}; c[2] = n; c = n end");
    };
    struct Case
    {
        char const* what;
        std::function<lua::LuaTable()> make;
        bool readable;
    } const cases[] = {
        {"262000 constants", [&] { return distinctNumbers(262000); }, true},
        {"262200 constants", [&] { return distinctNumbers(262200); }, false},
        {"100 levels after list items", [&] { return listsBeforeTables(100); }, true},
        {"140 levels after list items", [&] { return listsBeforeTables(140); }, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        lua::LuaTable t = c.make();
        // The stream is kept here, instead of calling written(), so that its contents can be
        // examined after a failed write.
        io::ByteArrayOutputStream out;
        if (c.readable)
        {
            t.write(out, 0, false);
            std::string const text(out.data().begin(), out.data().end());
            EXPECT_TRUE(same(t, readBack(text)));
            continue;
        }
        std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { t.write(out, 0, false); });
        // The first 49 characters are the fixed part of the message; what follows is not compared.
        EXPECT_EQ(message.compare(0, 49, "Can't write a table that could not be read back: "), 0) << message;
        EXPECT_TRUE(out.data().empty()) << "nothing reaches the stream";
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaTableTest, SelfContainingTableIsRefused)
{
    // The cycles run through the table itself, back from a child, between two children without
    // passing the top, and through a list item. A table that is merely used twice is no cycle and
    // is written.
    char const* const cycles[] = {
        "t = {}; t.me = t",
        "t = {a = {}}; t.a.back = t",
        "t = {a = {}, b = {}}; t.a.b = t.b; t.b.a = t.a",
        "t = {list = {}}; t.list[1] = t.list",
    };
    for (char const* code : cycles)
    {
        lua::LuaTable t = table(code);
        EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { written(t); }), "Can't write a table that contains itself")
            << code;
        EXPECT_EQ(lua.top(), 0);
    }
}

TEST_F(LuaTableTest, NestingThatCouldNotBeReadBackIsRefused)
{
    // Levels are added by assignment, one per turn, so the building script needs no deep nesting
    // of its own.
    auto nested = [&](int depth) {
        return table("t = {}; local c = t; for i = 1, " + std::to_string(depth) + " do c.n = {}; c = c.n end");
    };
    // The outermost table is not counted: 150 tables below it are still written and read back, one
    // more is refused.
    lua::LuaTable deepest = nested(150);
    EXPECT_TRUE(same(deepest, readBack(written(deepest))));

    lua::LuaTable tooDeep = nested(151);
    EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { written(tooDeep); }),
              "Can't write a table nested more than 150 levels deep");
    EXPECT_EQ(lua.top(), 0);
}

TEST_F(LuaTableTest, LuaObjectIsSavedWithoutItsMethodsAndLinks)
{
    lua::LuaObject object(&lua);
    object.setNumber("score", 3);
    // The global refers to the same table as the C++ object, so the method that the script adds
    // next is present when the object is written, and is left out of the text.
    lua.globals().setTable("obj", object);
    run("function obj.update() end");
    EXPECT_EQ(written(object), "score = 3\n");
}

TEST_F(LuaTableTest, ReadFillsTheTableAndSeesNoGlobals)
{
    // The chunk sees only t, in which print is nil, so the third line stores nothing.
    lua::LuaTable t = readBack("score = 120\npos = {x = 1.5}\nseen = print\nlist = {1, 2}\n");
    EXPECT_EQ(t.getNumber("score"), 120.0f);
    EXPECT_EQ(t.getTable("pos").getNumber("x"), 1.5f);
    EXPECT_FALSE(t.isTable("seen"));
    EXPECT_EQ(t.getTable("list").getNumber(2), 2.0f);
    EXPECT_FALSE(lua.globals().isNumber("score"));

    // The chunk is named after the kind of stream, which therefore shows up in syntax errors.
    std::string const message = testsupport::thrownMessage<lua::LuaException>([&] { readBack("score = = 1"); });
    EXPECT_EQ(message, "Error while compiling Lua: [string \"ByteArrayInputStream\"]:1: unexpected symbol near '='");
}

TEST_F(LuaTableTest, ReadRefusesBinaryChunks)
{
    // string.dump gives precompiled code, which begins with an escape byte. The assertion below
    // makes sure of that before the refusal is tested.
    run("bin = string.dump(function() x = 1 end)");
    std::string const bin = lua.globals().getString("bin");
    ASSERT_EQ(bin[0], '\033');
    lua::LuaTable t(&lua);
    io::ByteArrayInputStream in(bin.data(), static_cast<int>(bin.size()));
    EXPECT_EQ(testsupport::thrownMessage<lua::LuaException>([&] { t.read(in); }),
              "Refused to read ByteArrayInputStream: it holds a binary Lua chunk, not text");
    // Had the chunk run, x would have been stored in the table.
    EXPECT_EQ(t.size(), 0);
    EXPECT_EQ(lua.top(), 0);
}

TEST(LuaKeywordChecker, BareNamesAreIdentifiersButNotReservedWords)
{
    // Reserved words are compared with their case, so "End" is a valid name. Only ASCII letters
    // count, so the two bytes of an accented letter are refused. _G is a valid name here even
    // though the writer leaves it out of nested tables.
    struct Case
    {
        char const* name;
        bool valid;
    } const cases[] = {
        {"", false},      {"2x", false},    {"end", false},  {"a-b", false}, {"my key", false},
        {"while", false}, {"nil", false},   {"\xc3\xa9", false},
        {"_x1", true},    {"End", true},    {"_", true},     {"_G", true},   {"score", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(lua::LuaKeywordChecker::isValidKeyName(c.name), c.valid) << c.name;
    EXPECT_FALSE(lua::LuaKeywordChecker::isValidKeyName(nullptr));
}

TEST_F(LuaTableTest, WriteValueWritesOneValue)
{
    // This table is empty and serves only to reach the interpreter; the value written is the one
    // on the stack.
    lua::LuaTable t(&lua);
    struct Case
    {
        char const* code;
        // The margin is the indent of the closing brace, and items go four spaces deeper: with 4,
        // the item starts after eight spaces. The opening brace gets no indent, so it can follow a
        // key on the same line. A function becomes nil here instead of being left out, so there is
        // still an expression to write.
        int margin;
        char const* text;
    } const cases[] = {
        {"v = 'x'", 0, "\"x\""},
        {"v = false", 0, "false"},
        {"v = print", 0, "nil"},
        {"v = {1}", 4, "{\n        1,\n    }"},
    };
    for (Case const& c : cases)
    {
        run(c.code);
        lua.globals().pushMember("v");
        io::ByteArrayOutputStream out;
        t.writeValue(out, -1, c.margin);
        EXPECT_EQ(std::string(out.data().begin(), out.data().end()), c.text) << c.code;
        lua.pop(1);
    }
}
} // namespace
