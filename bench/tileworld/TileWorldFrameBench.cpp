// A frame of the tile world's culling and queueing: a 100 by 100 map of 64-unit tiles with one
// object on every tile (10,000), drawn on a 480 by 320 recording context at three zoom levels.
// The renderer only counts what reaches it, so the time is the culling, the objects' draws into
// the render queues and the queue walk. Reports tiles scanned and kept, primitives queued, and
// allocations per frame after warm-up, which must be 0.
#include "Allocations.h"
#include "FilledMap.h"
#include <PrimitiveRenderer.h>
#include <RenderQueuePrimitive.h>
#include <TileManager.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cfloat>

namespace
{
unsigned int const SIDE = 100;
float const TILE = 64;
float const PI = 3.14159265358979f;
int const W = 480;
int const H = 320;

class CountingRenderer : public PrimitiveRenderer
{
public:
    long primitives = 0;
    long changes = 0;
    void renderPrimitive(RenderQueuePrimitive&) override { ++primitives; }
    void rendererChanged(PrimitiveRenderer*) override { ++changes; }
};

struct World
{
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(W, H);
    lang::Ptr<TileManager> tm = new TileManager(SIDE, SIDE, TILE, 0, 0, nullptr, ctx, 1, math::float2(), 0.5f,
                                                -45 * PI / 180, 45 * PI / 180);
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(256, 256, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    CountingRenderer renderer;

    World()
    {
        game::Sprite* const sprite = sheet->createSprite("tile", 0, 0, 64, 32, 32, 16);
        fillMap(*tm, &renderer, [&](unsigned int, unsigned int) { return sprite; });
        tm->setCameraCenter(SIDE * TILE / 2, SIDE * TILE / 2);
    }

    /** The tiles under the view and its margin, found through the pixel conversions. */
    double scanned() const
    {
        float const m = static_cast<float>(tm->getCullingMargin()) * 2 * tm->getWorldScale() * TILE;
        float const xs[] = {-m / 2, W + m / 2};
        float const ys[] = {-m / 2, H + m / 2};
        float lo[2] = {FLT_MAX, FLT_MAX};
        float hi[2] = {-FLT_MAX, -FLT_MAX};
        for (float x : xs)
        {
            for (float y : ys)
            {
                math::float2 const p = tm->transformScreenCoordinatesToWorldCoordinates(x, y, W, H, 0);
                lo[0] = std::min(lo[0], p.x);
                lo[1] = std::min(lo[1], p.y);
                hi[0] = std::max(hi[0], p.x);
                hi[1] = std::max(hi[1], p.y);
            }
        }
        unsigned int i0, j0, i1, j1;
        tm->getTileIndexAtWorldPosition(lo[0], lo[1], i0, j0);
        tm->getTileIndexAtWorldPosition(hi[0], hi[1], i1, j1);
        return (double(i1) - i0 + 1) * (double(j1) - j0 + 1);
    }

    double kept() const
    {
        std::vector<std::vector<TileManager::VisibleTransformedTile>> rows;
        tm->fillRenderlist(W, H, TILE, SIDE, SIDE, tm->getCullingMargin(), rows);
        double n = 0;
        for (auto const& row : rows)
            n += static_cast<double>(row.size());
        return n;
    }
};

void BM_CullAndQueue(benchmark::State& state)
{
    World world;
    world.tm->setWorldScale(static_cast<float>(state.range(0)) / 100.f);
    for (int i = 0; i < 3; ++i)
        world.tm->drawTileMap();
    long const primitivesBefore = world.renderer.primitives;
    long const before = allocations();
    for (auto _ : state)
    {
        world.tm->drawTileMap();
        benchmark::ClobberMemory();
    }
    long const allocated = allocations() - before;
    double const frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocated) / frames;
    state.counters["primitives"] = static_cast<double>(world.renderer.primitives - primitivesBefore) / frames;
    state.counters["tiles_scanned"] = world.scanned();
    state.counters["tiles_kept"] = world.kept();
}
} // namespace

// Zoom in hundredths: 0.5, 1 (the default) and 2.
BENCHMARK(BM_CullAndQueue)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
