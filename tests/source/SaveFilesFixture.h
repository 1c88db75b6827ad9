/*
 * Gives save file tests a temporary app-data folder, a Lua state and a SaveFiles object with fixed
 * keys. SetUp points the process-wide app-data path at the folder, so saves made by a test land
 * there. Tables are built by running Lua code that sets the global t, and are compared by a Lua
 * function that the constructor defines in the same state.
 */
#ifndef TESTS_SOURCE_SAVEFILESFIXTURE_H
#define TESTS_SOURCE_SAVEFILESFIXTURE_H

#include <ProductKeys.h>
#include <SaveFiles.h>
#include <encrypt.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/detail/Roots.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

/** An app-data folder of its own, a Lua state and the save files with test keys. */
class SaveFilesFixture : public ::testing::Test
{
protected:
    typedef std::vector<unsigned char> Bytes;

    testsupport::TempDir m_appdata;
    lua::LuaState m_lua;
    Bytes const m_saveKey = bytesOf("S4veKeyOfTheTests0123456789abcde");
    Bytes const m_bundleKey = bytesOf("BundleKeyOfTheTests0123456789abc");
    /* Derived from the bundle key, so it must be declared after it; m_saves in turn needs both
       keys and comes last. */
    Bytes const m_legacyKey = ProductKeys::legacyDeviceKey(m_bundleKey, "00112233445566778899aabbccddeeff00112233");
    SaveFiles const m_saves{m_saveKey, m_legacyKey};

    SaveFilesFixture()
    {
        /* Two passes are needed: the first finds values of a that differ in b, the second keys
           that only b has, as in {1} against {1, 2}. The recursion has no guard against cycles, so
           a table that contains itself must not be compared. */
        run("function same(a, b)\n"
            "  if type(a) ~= 'table' or type(b) ~= 'table' then return a == b end\n"
            "  for k, v in pairs(a) do if not same(v, b[k]) then return false end end\n"
            "  for k in pairs(b) do if a[k] == nil then return false end end\n"
            "  return true\n"
            "end\n");
    }

    void SetUp() override { io::detail::setAppdataPath(m_appdata.path()); }
    /* The path outlives the test, so it is set back before the temporary folder goes away. */
    void TearDown() override { io::detail::setAppdataPath("."); }

    static Bytes bytesOf(std::string const& text) { return Bytes(text.begin(), text.end()); }

    void run(std::string const& code)
    {
        io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
        m_lua.compile(in, "test", nullptr);
    }

    /** The global t after running the code. */
    lua::LuaTable table(std::string const& code)
    {
        /* The code must assign t afresh; otherwise the table of an earlier call comes back. */
        run(code);
        return m_lua.globals().getTable("t");
    }

    /** The table's save text. */
    static std::string textOf(lua::LuaTable const& table)
    {
        io::ByteArrayOutputStream out;
        table.write(out, 0, false);
        return std::string(out.data().begin(), out.data().end());
    }

    Bytes encrypted(Bytes const& key, std::string const& text)
    {
        Bytes cipher;
        /* A result of 1 means success. */
        EXPECT_EQ(encrypt(key, bytesOf(text), cipher), 1);
        return cipher;
    }

    void writeFile(std::string const& name, Bytes const& bytes) const
    {
        m_appdata.write(name, std::string(bytes.begin(), bytes.end()));
    }

    /** Whether the two tables hold the same, decided by Lua. */
    bool same(lua::LuaTable const& a, lua::LuaTable const& b)
    {
        /* The function goes on the stack before its two arguments. The call replaces all three
           with one result, and popping that leaves the stack as it was. */
        m_lua.globals().pushMember("same");
        lua::LuaState::pushTable(m_lua.lua(), &a);
        lua::LuaState::pushTable(m_lua.lua(), &b);
        m_lua.call(2, 1);
        bool const result = m_lua.toBoolean(-1);
        m_lua.pop(1);
        return result;
    }
};

#endif
