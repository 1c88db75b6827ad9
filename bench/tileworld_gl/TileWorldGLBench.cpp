// The tile world's renderers on the GL backend this program is built for (ORVANE_GLES),
// headless on Mesa: a 100 by 100 map of 64 by 32 tile pictures (one object per tile) at the
// default zoom on a 480 by 320 screen, the pictures from one sheet or mixed from four.
// TileMapFrame_ benchmarks draw whole frames through the tile manager (culling, queueing,
// the renderer, present and glFinish) and count draw calls, vertices and allocations per frame.
// RawGL_ benchmarks pair the renderer alone, fed the frame's queued primitives, with the same
// quads written in raw GL (one buffer, one draw per texture run) and report the ratio.
#include "Allocations.h"
#include "gr_gl/HeadlessGL.h"
#include "tileworld/FilledMap.h"
#include "Paired.h"
#include "gr_gl/RawSprites.h"
#include <PrimitiveRenderer.h>
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TileRenderer.h>
#include <Renderers/TransparencyRenderer.h>
#include <TileManager.h>
#include <TileObject.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Texture.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace gr::ORVANE_GL_NAMESPACE;

int const WIDTH = 480;
int const HEIGHT = 320;
unsigned int const SIDE = 100;
int const SHEETS = 4;
int const SHEET = 256; // four columns and eight rows of 64 by 32 pictures
float const PI = 3.14159265358979f;
// A tile of 64 / sqrt(2) units is a 64 by 32 diamond at zoom 1.
float const TILE = 64 / std::sqrt(2.f);

benchgl::RunConditions const s_runConditions;

/** Keeps the frame's primitives in queue order. */
class CapturingRenderer : public PrimitiveRenderer
{
public:
    std::vector<RenderQueuePrimitive> primitives;
    void renderPrimitive(RenderQueuePrimitive& p) override { primitives.push_back(p); }
    void rendererChanged(PrimitiveRenderer*) override {}
};

// One GL context, render context, sheets and renderers for the whole program.
class Scene
{
public:
    static Scene& get()
    {
        static Scene scene;
        return scene;
    }

    benchgl::HeadlessGL gl{WIDTH, HEIGHT};
    lang::Ptr<GL_Context> context = gl.context;
    std::vector<lang::Ptr<game::SpriteSheet>> sheets;
    std::vector<game::Sprite*> pictures[SHEETS];
    std::unique_ptr<TileRenderer> tiles;
    std::unique_ptr<TransparencyRenderer> faded;
    std::unique_ptr<RawSprites> raw;

private:
    Scene()
    {
        std::mt19937 random(1);
        gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
        for (int s = 0; s < SHEETS; ++s)
        {
            std::vector<std::uint8_t> pixels(SHEET * SHEET * 4);
            for (std::uint8_t& b : pixels)
                b = static_cast<std::uint8_t>(random() | 0x80);
            lang::Ptr<gr::Image> image = context->createImage(SHEET, SHEET, 0, format, gr::Context::USAGE_STATIC);
            image->blt(0, 0, pixels.data(), SHEET * 4, 0, SHEET, SHEET, format);
            sheets.push_back(new game::SpriteSheet(image));
            for (int cell = 0; cell < 32; ++cell)
                pictures[s].push_back(sheets.back()->createSprite("tile" + std::to_string(cell), (cell % 4) * 64,
                                                                  (cell / 4) * 32, 64, 32, 32, 16));
        }
        tiles.reset(new TileRenderer(context, true));
        faded.reset(new TransparencyRenderer(context));
        raw.reset(new RawSprites(WIDTH, HEIGHT, 64, SHEET));
    }
};

/** The map: each tile's picture from the first sheet, or from any of the four. */
struct Map
{
    lang::Ptr<TileManager> tm;
    CapturingRenderer capture;

    Map(bool mixed, PrimitiveRenderer* renderer, float alpha)
    {
        Scene& scene = Scene::get();
        tm = new TileManager(SIDE, SIDE, TILE, 0, 0, nullptr, scene.context, 1, math::float2(), 0.5f, -45 * PI / 180,
                             45 * PI / 180);
        std::mt19937 random(2);
        fillMap(*tm, renderer, [&](unsigned int, unsigned int) {
            int const sheet = mixed ? static_cast<int>(random() % SHEETS) : 0;
            return scene.pictures[sheet][random() % 32];
        });
        for (auto const& entry : tm->getTileObjects())
            entry.second->setAlpha(alpha);
        tm->setCameraCenter(SIDE * TILE / 2, SIDE * TILE / 2);
    }

    /** The primitives one frame queues, in the order the renderer gets them. */
    std::vector<RenderQueuePrimitive> const& queued()
    {
        for (auto const& entry : tm->getTileObjects())
            entry.second->setRenderer(&capture);
        capture.primitives.clear();
        tm->drawTileMap();
        return capture.primitives;
    }
};

void endFrame(GL_Context& context)
{
    context.present();
    glFinish();
}

void counters(benchmark::State& state, GL_Context& context, long allocated)
{
    gr::Context::Statistics const& statistics = context.statistics();
    auto const perFrame = benchmark::Counter::kAvgIterations;
    state.counters["drawCalls"] = benchmark::Counter(statistics.drawCalls, perFrame);
    state.counters["vertices"] = benchmark::Counter(statistics.verticesDrawn, perFrame);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated), perFrame);
}

void tileMapFrame(benchmark::State& state, bool mixed, bool transparency)
{
    Scene& scene = Scene::get();
    PrimitiveRenderer* const renderer =
        transparency ? static_cast<PrimitiveRenderer*>(scene.faded.get()) : scene.tiles.get();
    Map map(mixed, renderer, transparency ? 0.75f : 1.f);
    GL_Context& context = *scene.context;
    auto frame = [&] {
        context.clear(0xFF000000u, true, true, false);
        map.tm->drawTileMap();
        endFrame(context);
    };
    for (int i = 0; i < 3; ++i)
        frame();
    context.statistics().reset();
    long const before = allocations();
    for (auto _ : state)
        frame();
    counters(state, context, allocations() - before);
}

void TileMapFrame_TileRendererOneSheet(benchmark::State& state)
{
    tileMapFrame(state, false, false);
}

void TileMapFrame_TileRendererFourSheetsMixed(benchmark::State& state)
{
    tileMapFrame(state, true, false);
}

void TileMapFrame_TransparencyRendererOneSheet(benchmark::State& state)
{
    tileMapFrame(state, false, true);
}

/**
 * The reference: the diamonds of the same primitives written straight into one vertex array
 * (device coordinates, the pictures' texture coordinates), quads off the screen dropped, and
 * drawn with one call per run of one texture.
 */
class RawDiamonds
{
public:
    void frame(std::vector<RenderQueuePrimitive> const& primitives)
    {
        m_vertices.clear();
        m_runs.clear();
        float const sx = 2.f / WIDTH;
        float const sy = -2.f / HEIGHT;
        GLuint texture = 0;
        int first = 0;
        int count = 0;
        for (RenderQueuePrimitive const& p : primitives)
        {
            game::Sprite const* const sprite = p.renderObject->getSprite();
            math::float2 const* q = p.renderObject->getVertices();
            float const(&m)[3][4] = p.transform.matrix().m;
            float const mx = 0.5f * (q[0].x + q[1].x);
            float const my = 0.5f * (q[1].y + q[3].y);
            math::float2 const* uv = sprite->getTextureCoordinates();
            float const mu = 0.5f * (uv[0].x + uv[3].x);
            float const mv = 0.5f * (uv[0].y + uv[3].y);
            float const corners[4][4] = {
                {mx, q[0].y, mu, uv[0].y}, {q[1].x, my, uv[3].x, mv}, {q[0].x, my, uv[0].x, mv}, {mx, q[3].y, mu, uv[3].y}};
            float device[4][2];
            float minX = 2, maxX = -2, minY = 2, maxY = -2;
            for (int c = 0; c < 4; ++c)
            {
                float const x = m[0][0] * corners[c][0] + m[0][1] * corners[c][1] + m[0][3];
                float const y = m[1][0] * corners[c][0] + m[1][1] * corners[c][1] + m[1][3];
                device[c][0] = x * sx - 1;
                device[c][1] = y * sy + 1;
                minX = std::fmin(minX, device[c][0]);
                maxX = std::fmax(maxX, device[c][0]);
                minY = std::fmin(minY, device[c][1]);
                maxY = std::fmax(maxY, device[c][1]);
            }
            if (maxX < -1 || maxY < -1 || minX >= 1 || minY >= 1)
                continue;
            GLuint const name = static_cast<GL_Texture*>(sprite->getSheet()->getImage()->getTexture())->textureId();
            if (name != texture && count > 0)
            {
                m_runs.push_back({texture, first, count});
                first += count;
                count = 0;
            }
            texture = name;
            for (int c : {0, 1, 2, 2, 1, 3})
            {
                float const vertex[5] = {device[c][0], device[c][1], 1, corners[c][2], corners[c][3]};
                m_vertices.insert(m_vertices.end(), vertex, vertex + 5);
            }
            count += 6;
        }
        if (count > 0)
            m_runs.push_back({texture, first, count});
        Scene::get().raw->frame(m_vertices, m_runs);
    }

private:
    std::vector<float> m_vertices;
    std::vector<RawSprites::Run> m_runs;
};

void pairWithRawGL(benchmark::State& state, bool mixed)
{
    Scene& scene = Scene::get();
    GL_Context& context = *scene.context;
    Map map(mixed, scene.tiles.get(), 1);
    std::vector<RenderQueuePrimitive> primitives = map.queued();
    TileRenderer& renderer = *scene.tiles;
    auto engine = [&] {
        context.clear(0xFF000000u, true, true, false);
        for (RenderQueuePrimitive& p : primitives)
            renderer.renderPrimitive(p);
        renderer.rendererChanged(nullptr);
        endFrame(context);
    };
    RawDiamonds rawDiamonds;
    auto reference = [&] { rawDiamonds.frame(primitives); };
    long engineDraws = 0;
    if (!benchgl::framesAgree(state, context, WIDTH, HEIGHT, engine, reference,
                              [&] { return scene.raw->drawCalls(); }, &engineDraws))
        return;
    runPaired(state, static_cast<double>(primitives.size()), engine, reference);
    state.counters["drawCalls"] = static_cast<double>(engineDraws);
    state.counters["primitives"] = static_cast<double>(primitives.size());
}

void RawGL_TileRendererOneSheet(benchmark::State& state)
{
    pairWithRawGL(state, false);
}

void RawGL_TileRendererFourSheetsMixed(benchmark::State& state)
{
    pairWithRawGL(state, true);
}
} // namespace

BENCHMARK(TileMapFrame_TileRendererOneSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileMapFrame_TileRendererFourSheetsMixed)->Unit(benchmark::kMicrosecond);
BENCHMARK(TileMapFrame_TransparencyRendererOneSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawGL_TileRendererOneSheet)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(RawGL_TileRendererFourSheetsMixed)->UseManualTime()->Unit(benchmark::kMicrosecond);
