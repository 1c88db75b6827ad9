/*
 * Compiles a script in a throwaway Lua state without running it, and turns a syntax error into a
 * datatool::Error.
 */
#include <bundletool/ScriptCheck.h>
#include <datatool/Error.h>
#include <lua.hpp>
#include <memory>

namespace bundletool
{
namespace
{
struct StateClose
{
    void operator()(lua_State* lua) const { lua_close(lua); }
};
} // namespace

void checkScript(std::string const& file, std::vector<char> const& text)
{
    // Byte 27 (ESC) opens a precompiled chunk, which luaL_loadbuffer would also accept.
    if (!text.empty() && text[0] == '\033')
        throw datatool::Error(file + ": a binary Lua chunk, not a script");
    std::unique_ptr<lua_State, StateClose> lua(luaL_newstate());
    if (!lua)
        throw datatool::Error(file + ": no memory for Lua");
    // "@file" makes Lua's messages start "file:line:".
    std::string const chunk = "@" + file;
    if (luaL_loadbuffer(lua.get(), text.data(), text.size(), chunk.c_str()) != 0)
    {
        // The text belongs to the Lua state; Error copies it before unwinding closes that state.
        char const* message = lua_tostring(lua.get(), -1);
        throw datatool::Error(message ? message : file + ": does not compile");
    }
}
} // namespace bundletool
