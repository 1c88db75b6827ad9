// Table text is what save files hold: the engine runs it with the table as its only globals.
// A text that never ends would block the fuzzer, so an instruction count stops it and reports
// it the way a timeout is reported. What the writer makes of the table must read back.
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Exception.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <lua.hpp>

namespace
{
// Straight-line text of the fuzzer's input sizes runs a few thousand instructions at most.
int const INSTRUCTION_BUDGET = 10000000;
int const HOOK_EVERY = 1000;
int g_instructions = 0;

void countInstructions(lua_State*, lua_Debug*)
{
    g_instructions += HOOK_EVERY;
    if (g_instructions > INSTRUCTION_BUDGET)
    {
        std::fprintf(stderr, "==table_text== timeout: the table text ran more than %d Lua instructions\n",
                     INSTRUCTION_BUDGET);
        std::abort();
    }
}

bool read(lua::LuaTable& table, void const* text, std::size_t size)
{
    io::ByteArrayInputStream in(text, static_cast<int>(size));
    try
    {
        table.read(in);
        return true;
    }
    catch (lang::Exception const&)
    {
        return false;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    lua::LuaState state;
    g_instructions = 0;
    lua_sethook(state.lua(), countInstructions, LUA_MASKCOUNT, HOOK_EVERY);
    lua::LuaTable table(&state);
    read(table, data, size);

    io::ByteArrayOutputStream out;
    try
    {
        table.write(out, 0, false);
    }
    catch (lang::Exception const&)
    {
        // A table the writer refuses (one that holds itself) is never saved.
        return 0;
    }
    lua::LuaTable again(&state);
    std::vector<char> const& text = out.data();
    if (!read(again, text.data(), text.size()))
    {
        std::fprintf(stderr, "==table_text== the written table text does not read back:\n%.*s\n",
                     static_cast<int>(text.size()), text.data());
        std::abort();
    }
    return 0;
}
