#ifndef TESTS_LUA_LUARUN_H
#define TESTS_LUA_LUARUN_H

#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <gtest/gtest.h>
#include <string>

namespace luatest
{
/** Runs Lua text as a chunk of the given name. */
inline void run(lua::LuaState& lua, std::string const& code, std::string const& name = "test", lua::LuaTable* env = nullptr)
{
    io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
    lua.compile(in, name, env);
}

/** The table's text form as written for a save file. */
inline std::string written(lua::LuaTable const& table)
{
    io::ByteArrayOutputStream out;
    table.write(out, 0, false);
    return std::string(out.data().begin(), out.data().end());
}

/** A fresh interpreter for each test. */
class LuaTest : public ::testing::Test
{
protected:
    lua::LuaState lua;

    void run(std::string const& code, std::string const& name = "test", lua::LuaTable* env = nullptr)
    {
        luatest::run(lua, code, name, env);
    }
};
} // namespace luatest

#endif
