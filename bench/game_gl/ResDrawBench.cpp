// Scripts draw most of a frame through res: 10,000 sprites a frame from a Lua loop through
// res.drawSprite, on the GL backend this program is built for (ORVANE_GLES), headless on Mesa.
// The Paired_ benchmarks run that frame alternately with the same sprites drawn from C++ through
// the same sprite objects, or from the same Lua loop through a hand-written lua_CFunction that
// looks the name up and draws it as res does; the ratio is res over the other. Whole frames end
// with present() and glFinish(). The Batched ones take their sprites from one sheet and drop the
// batch instead of drawing it, which leaves the binding, the look-up and the batcher; Mesa is
// not in them. Counters per frame: the engine's allocations
// (operator new), the bytes the Lua heap grew by (its collector stopped while measured), and
// draw calls. Every path must give the same frame, read back, before it is timed.
#include "Allocations.h"
#include "MallocThresholds.h"
#include "Paired.h"
#include <game/LuaResources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <host/GLContext.h>
#include <io/ByteArrayInputStream.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <lua/LuaState.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace gr::ORVANE_GL_NAMESPACE;

int const WIDTH = 640;
int const HEIGHT = 960;
int const SPRITES = 10000;
int const SHEETS = 4;
int const SHEET = 64; // four by four cells of 16 by 16
int const CELL = 16;

MallocThresholds const s_mallocThresholds;

#if ORVANE_GLES == 1
host::GLContext::Api const API = host::GLContext::API_GLES1;
#else
host::GLContext::Api const API = host::GLContext::API_GLES2;
#endif

game::Anchor const PIVOT(game::Anchor::VPIVOT, game::Anchor::HPIVOT);

struct Placed
{
    game::Sprite* sprite;
    float x, y;
};

/** What a game's own binding would be: strict types, the look-up by name, the draw. */
int handDrawSprite(lua_State* lua)
{
    if (lua_gettop(lua) != 3)
        return luaL_error(lua, "drawSprite takes a name, x and y");
    if (lua_type(lua, 1) != LUA_TSTRING)
        return luaL_typerror(lua, 1, "string");
    if (lua_type(lua, 2) != LUA_TNUMBER)
        return luaL_typerror(lua, 2, "number");
    if (lua_type(lua, 3) != LUA_TNUMBER)
        return luaL_typerror(lua, 3, "number");
    game::Resources* resources = static_cast<game::Resources*>(lua_touserdata(lua, lua_upvalueindex(1)));
    resources->drawSprite(lua_tostring(lua, 1), static_cast<float>(lua_tonumber(lua, 2)),
                          static_cast<float>(lua_tonumber(lua, 3)), PIVOT);
    return 0;
}

char const* const SCRIPT = "function drawAll(draw, names, xs, ys, n)\n"
                           "  for i = 1, n do draw(names[i], xs[i], ys[i]) end\n"
                           "end\n";

// One GL context, render context, interpreter and res for the whole program.
class Scene
{
public:
    static Scene& get()
    {
        static Scene scene;
        return scene;
    }

private:
    // Declared first, it goes last: everything below holds GL objects.
    lang::Ptr<host::GLContext> m_gl;

public:
    /** The same sprites for C++ and, in three tables of the registry, for Lua. */
    struct List
    {
        std::vector<Placed> placed;
        int names = LUA_NOREF;
        int xs = LUA_NOREF;
        int ys = LUA_NOREF;
    };

    lang::Ptr<GL_Context> context;
    lua::LuaState luastate;
    std::unique_ptr<game::LuaResources> res;
    /** In runs of one sheet each, as a renderer orders them. */
    List runs;
    List oneSheet;

    void luaFrame(List const& list, bool hand)
    {
        lua_State* lua = luastate.lua();
        lua_rawgeti(lua, LUA_REGISTRYINDEX, m_drawAll);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, hand ? m_hand : m_res);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, list.names);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, list.xs);
        lua_rawgeti(lua, LUA_REGISTRYINDEX, list.ys);
        lua_pushnumber(lua, SPRITES);
        if (lua_pcall(lua, 5, 0, 0) != 0)
            std::abort();
    }

    void cppFrame(List const& list)
    {
        for (Placed const& p : list.placed)
            p.sprite->draw(context, p.x, p.y, PIVOT);
    }

private:
    int m_drawAll = LUA_NOREF;
    int m_res = LUA_NOREF;
    int m_hand = LUA_NOREF;

    Scene()
    {
        // Mesa's shader cache would write below the home folder.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        m_gl = host::GLContext::create(API, host::GLContext::COLOUR_RGBA8, true);
        if (!m_gl || !m_gl->resize(WIDTH, HEIGHT))
            std::abort();
        GL_State::reset();
        context = static_cast<GL_Context*>(GL_createContext(WIDTH, HEIGHT, gr::Context::ORIENTATION_PORTRAIT, nullptr));
        io::detail::setBundlePath(ORVANE_DATA_DIR);
        context->setShaderPath(std::string("shaders/") + context->platformString());
        res.reset(new game::LuaResources(&luastate, context));
        makeSheets();
        makeScript();
    }

    // Names as long as a game's ("sheet2_tile_cell_13"), past the strings kept without allocating.
    static std::string spriteName(int sheet, int cell)
    {
        return "sheet" + std::to_string(sheet) + "_tile_cell_" + std::to_string(cell);
    }

    void makeSheets()
    {
        std::mt19937 random(1);
        gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
        for (int i = 0; i < SHEETS; ++i)
        {
            std::vector<std::uint8_t> pixels(SHEET * SHEET * 4);
            for (std::uint8_t& b : pixels)
                b = static_cast<std::uint8_t>(random());
            lang::Ptr<gr::Image> image = context->createImage(SHEET, SHEET, 0, format, gr::Context::USAGE_STATIC);
            image->blt(0, 0, pixels.data(), SHEET * 4, 0, SHEET, SHEET, format);
            lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(image);
            for (int cell = 0; cell < 16; ++cell)
                sheet->createSprite(spriteName(i, cell), cell % 4 * CELL, cell / 4 * CELL, CELL, CELL, CELL / 2, CELL);
            res->getResources()->addSpriteSheet("sheet" + std::to_string(i), sheet);
        }
    }

    int reference()
    {
        return luaL_ref(luastate.lua(), LUA_REGISTRYINDEX);
    }

    void makeScript()
    {
        lua_State* lua = luastate.lua();
        io::ByteArrayInputStream in(SCRIPT, static_cast<int>(std::char_traits<char>::length(SCRIPT)));
        luastate.compile(in, "bench", nullptr);
        lua_getglobal(lua, "drawAll");
        m_drawAll = reference();
        lua_getglobal(lua, "res");
        lua_getfield(lua, -1, "drawSprite");
        m_res = reference();
        lua_pop(lua, 1);
        lua_pushlightuserdata(lua, res->getResources());
        lua_pushcclosure(lua, &handDrawSprite, 1);
        m_hand = reference();
        makeList(runs, SHEETS);
        makeList(oneSheet, 1);
    }

    // Random cells at random places, the sheets in runs.
    void makeList(List& list, int sheets)
    {
        lua_State* lua = luastate.lua();
        std::mt19937 random(2);
        lua_createtable(lua, SPRITES, 0);
        lua_createtable(lua, SPRITES, 0);
        lua_createtable(lua, SPRITES, 0);
        for (int i = 0; i < SPRITES; ++i)
        {
            std::string const name = spriteName(i * sheets / SPRITES, static_cast<int>(random() % 16));
            float const x = static_cast<float>(random() % (WIDTH - CELL) + CELL / 2);
            float const y = static_cast<float>(random() % (HEIGHT - CELL) + CELL);
            list.placed.push_back({res->getResources()->getSprite(name), x, y});
            lua_pushstring(lua, name.c_str());
            lua_rawseti(lua, -4, i + 1);
            lua_pushnumber(lua, x);
            lua_rawseti(lua, -3, i + 1);
            lua_pushnumber(lua, y);
            lua_rawseti(lua, -2, i + 1);
        }
        list.ys = reference();
        list.xs = reference();
        list.names = reference();
    }
};

enum Path
{
    RES,
    HAND_WRITTEN,
    CPP,
};

void draw(Path path, Scene::List const& list)
{
    Scene& scene = Scene::get();
    if (path == CPP)
        scene.cppFrame(list);
    else
        scene.luaFrame(list, path == HAND_WRITTEN);
}

void wholeFrame(Path path)
{
    Scene& scene = Scene::get();
    scene.context->clear(0xFF000000u, true, true, false);
    draw(path, scene.runs);
    scene.context->present();
    glFinish();
}

void batchedFrame(Path path)
{
    Scene& scene = Scene::get();
    draw(path, scene.oneSheet);
    scene.context->getBatcher().reset();
}

std::vector<std::uint8_t> framePixels(Path path)
{
    wholeFrame(path);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT * 4);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

/** False, with the benchmark skipped, unless the path's frame is res's. */
bool sameFrame(benchmark::State& state, Path path)
{
    if (framePixels(path) != framePixels(RES))
    {
        state.SkipWithError("the frames differ");
        return false;
    }
    return true;
}

// res's frame on its own, with what a frame allocates and draws.
void ResDrawSprite(benchmark::State& state, bool whole)
{
    Scene& scene = Scene::get();
    auto frame = [whole] { whole ? wholeFrame(RES) : batchedFrame(RES); };
    for (int i = 0; i < 3; ++i)
        frame();
    lua_State* lua = scene.luastate.lua();
    lua_gc(lua, LUA_GCCOLLECT, 0);
    lua_gc(lua, LUA_GCSTOP, 0);
    long const luaBefore = lua_gc(lua, LUA_GCCOUNT, 0) * 1024L + lua_gc(lua, LUA_GCCOUNTB, 0);
    long const allocationsBefore = allocations();
    long const drawCallsBefore = scene.context->statistics().drawCalls;
    for (auto _ : state)
        frame();
    long const allocated = allocations() - allocationsBefore;
    long const luaGrown = lua_gc(lua, LUA_GCCOUNT, 0) * 1024L + lua_gc(lua, LUA_GCCOUNTB, 0) - luaBefore;
    lua_gc(lua, LUA_GCRESTART, 0);
    auto const perFrame = benchmark::Counter::kAvgIterations;
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated), perFrame);
    state.counters["luaBytes"] = benchmark::Counter(static_cast<double>(luaGrown), perFrame);
    state.counters["drawCalls"] =
        benchmark::Counter(static_cast<double>(scene.context->statistics().drawCalls - drawCallsBefore), perFrame);
    state.SetItemsProcessed(state.iterations() * SPRITES);
}

void Res_WholeFrame(benchmark::State& state)
{
    ResDrawSprite(state, true);
}

void Res_Batched(benchmark::State& state)
{
    ResDrawSprite(state, false);
}

void paired(benchmark::State& state, Path reference, bool whole)
{
    if (!sameFrame(state, reference))
        return;
    auto frame = [whole](Path path) { whole ? wholeFrame(path) : batchedFrame(path); };
    for (int i = 0; i < 3; ++i)
    {
        frame(RES);
        frame(reference);
    }
    runPaired(
        state, SPRITES, [&] { frame(RES); }, [&] { frame(reference); });
}

void Paired_ResVsHandWritten_WholeFrame(benchmark::State& state)
{
    paired(state, HAND_WRITTEN, true);
}

void Paired_ResVsCpp_WholeFrame(benchmark::State& state)
{
    paired(state, CPP, true);
}

void Paired_ResVsHandWritten_Batched(benchmark::State& state)
{
    paired(state, HAND_WRITTEN, false);
}

void Paired_ResVsCpp_Batched(benchmark::State& state)
{
    paired(state, CPP, false);
}
} // namespace

BENCHMARK(Res_WholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(Res_Batched)->Unit(benchmark::kMillisecond);
BENCHMARK(Paired_ResVsHandWritten_WholeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Paired_ResVsCpp_WholeFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Paired_ResVsHandWritten_Batched)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Paired_ResVsCpp_Batched)->UseManualTime()->Unit(benchmark::kMillisecond);
