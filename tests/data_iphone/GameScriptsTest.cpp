/*
 * Runs the game's Lua scripts in a plain Lua state, without the engine, to find broken scripts and
 * level data early. The first test only compiles each file, while the others run the loadGame
 * chunk, which builds a game table and runs the main script in it. The checks are themselves
 * written in Lua: they leave their findings in global variables, which the C++ side reads and
 * compares. The global root must be set before these chunks run, because they open files beneath
 * it.
 */
#include <io/ByteArrayInputStream.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::string const root = ORVANE_DATA_DIR;

// Compiles the text and runs it at once in the global environment, which is why callers can read
// its results from lua.globals() afterwards.
void run(lua::LuaState& lua, std::string const& code)
{
    io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
    lua.compile(in, "test", nullptr);
}

/** Every Lua file of the scripts and levels folders, relative to the data folder. */
std::vector<std::string> luaFiles()
{
    std::vector<std::string> files;
    for (char const* folder : {"scripts", "levels"})
        for (auto const& entry : std::filesystem::recursive_directory_iterator(root + "/" + folder))
            if (entry.path().extension() == ".lua")
                files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    // Directory iteration has no fixed order, so sorting keeps the order of reported failures the
    // same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// A stand-in for the game table's loadLuaFile: the same file, its chunk run with the game
// table or a new table under the key as its environment. The main script then runs as the
// engine runs it, with the game table as its environment and the folder names set.
char const* const loadGame = R"(
    game = { scriptPath = "scripts", levelPath = "levels", imagePath = "images", fontPath = "fonts",
             audioPath = "audio", localizationPath = "localization", _G = _G }
    game.this = game
    local function chunkOf(file)
        local f = assert(io.open(root .. "/" .. file))
        local text = f:read("*a")
        f:close()
        return assert(loadstring(text, file))
    end
    function game.loadLuaFile(file, key)
        local target = game
        if key ~= "" then
            target = {}
            game[key] = target
        end
        setfenv(chunkOf(file), target)()
    end
    setfenv(chunkOf("scripts/gamelogic.lua"), game)()
)";
} // namespace

TEST(GameScripts, EveryScriptCompiles)
{
    std::vector<std::string> const files = luaFiles();
    // Guards against a loop over few or no files, which would pass without checking anything.
    ASSERT_GE(files.size(), 10u);
    lua::LuaState lua;
    lua.globals().setString("root", root);
    for (std::string const& file : files)
    {
        lua.globals().setString("file", file);
        // loadstring compiles without running, so a script needs no engine functions here. On a
        // syntax error it returns nil and a message, which becomes problem; otherwise problem is
        // empty.
        run(lua, "local f = assert(io.open(root .. '/' .. file))\n"
                 "local chunk, message = loadstring(f:read('*a'), file)\n"
                 "f:close()\n"
                 "problem = message or ''\n");
        EXPECT_EQ(lua.globals().getString("problem"), "") << file;
    }
}

TEST(GameScripts, MainScriptLoadsTheOthersAndDefinesWhatTheEngineCalls)
{
    lua::LuaState lua;
    lua.globals().setString("root", root);
    run(lua, loadGame);
    // Collects the names that are not functions in the game table, so a single failure lists them
    // together. Reading game.level.size also fails if the main script has not loaded the level.
    run(lua, R"(
        missing = ""
        for _, name in ipairs({ "createStartUpAssets", "update", "gameResumed", "gamePaused",
                                "inAppPurchasingBecameAvailable",
                                -- and what each script adds
                                "loadSaves", "loadAssets", "buildWorld", "createWalker", "setupEffects",
                                "setupHud", "handleInput", "particlesFinished" }) do
            if type(game[name]) ~= "function" then
                missing = missing .. " " .. name
            end
        end
        levelSize = game.level.size
    )");
    EXPECT_EQ(lua.globals().getString("missing"), "");
    EXPECT_EQ(lua.globals().getNumber("levelSize"), 30.f);
}

// The level as the world scripts read it: rows of known ground, objects on grass with room for
// their footprints, gems and the walker on tiles the walker may enter.
TEST(GameLevel, FitsTheWorldTheScriptsBuild)
{
    lua::LuaState lua;
    lua.globals().setString("root", root);
    run(lua, loadGame);
    // Tiles count from 0 but Lua strings and tables from 1, hence the + 1 in ground, which returns
    // nil outside the level. An object's position is the highest corner of its footprint: a house
    // at 5,7 has size 2 and covers i 4 to 5 and j 6 to 7. Tiles are keyed as j * size + i, so 5,7
    // in a level of 30 is 215. Barn tiles count as taken but not as blocked, so the walker may
    // enter them. The objects must be handled before walkable is called, as it reads blocked.
    run(lua, R"(
        local L = game.level
        local out = {}
        local function problem(...) out[#out + 1] = string.format(...) end
        local function ground(i, j)
            if i < 0 or j < 0 or i >= L.size or j >= L.size then return nil end
            return string.sub(L.rows[j + 1], i + 1, i + 1)
        end
        if #L.rows ~= L.size then problem("%d rows for size %d", #L.rows, L.size) end
        for j, row in ipairs(L.rows) do
            if #row ~= L.size then problem("row %d has %d tiles", j - 1, #row) end
            if string.find(row, "[^%.,sw=#p]") then problem("row %d has an unknown ground", j - 1) end
        end
        local sizes = { house = 2, barn = 2, well = 1, oak = 1, pine = 1 }
        local taken, blocked = {}, {}
        for n, o in ipairs(L.objects) do
            local size = sizes[o.kind]
            if not size then problem("object %d is of kind %s", n, tostring(o.kind)) size = 1 end
            if type(o.composite) ~= "string" then problem("object %d has no composite", n) end
            for a = 0, size - 1 do
                for b = 0, size - 1 do
                    local i, j = o.i - a, o.j - b
                    local g = ground(i, j)
                    local key = j * L.size + i
                    if g ~= "." and g ~= "," then problem("%s at %d,%d covers ground %s at %d,%d", o.kind, o.i, o.j, tostring(g), i, j) end
                    if taken[key] then problem("%s at %d,%d overlaps %s", o.kind, o.i, o.j, taken[key]) end
                    taken[key] = o.kind
                    if o.kind ~= "barn" then blocked[key] = true end
                end
            end
        end
        local function walkable(what, p)
            local g = ground(p.i, p.j)
            if g == nil or g == "w" or blocked[p.j * L.size + p.i] then
                problem("%s at %d,%d is not walkable", what, p.i, p.j)
            end
        end
        for _, spot in ipairs(L.gemSpots) do walkable("gem spot", spot) end
        walkable("walker start", L.walkerStart)
        if L.gemsAtOnce > #L.gemSpots then problem("more gems at once than spots") end
        if #L.gemColours == 0 or L.roundSeconds <= 0 then problem("no gem colours or no round time") end
        problems = table.concat(out, "\n")
    )");
    // The problems are joined by line breaks, so a failure prints every one found, with its tile
    // or object.
    EXPECT_EQ(lua.globals().getString("problems"), "");
}
