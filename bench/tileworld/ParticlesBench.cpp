// 5,000 live particles of one particle object on the recording context, at their steady state
// (100 born and 100 dying each frame). Frame: the tile world's update and draw (the particles
// aged, spawned and queued, one primitive each, the queue walked by a renderer that only counts).
// Update and Queue time the two halves alone. Reports particles, primitives and allocations per
// frame after warm-up, which must be 0.
#include "Allocations.h"
#include "ParticleScene.h"
#include <PrimitiveRenderer.h>
#include <RenderPropagateData.h>
#include <RenderQueuePrimitive.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>

namespace
{
class CountingRenderer : public PrimitiveRenderer
{
public:
    long primitives = 0;
    void renderPrimitive(RenderQueuePrimitive&) override { ++primitives; }
    void rendererChanged(PrimitiveRenderer*) override {}
};

struct FakeScene
{
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(480, 320);
    CountingRenderer renderer;
    ParticleScene scene{ctx, ctx->createImage(128, 16, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8,
                                              gr::Context::USAGE_STATIC),
                        &renderer};
};

template <class Step>
void measure(benchmark::State& state, FakeScene& fake, Step&& step)
{
    long const primitivesBefore = fake.renderer.primitives;
    long const before = allocations();
    double live = 0;
    for (auto _ : state)
    {
        step();
        live += static_cast<double>(fake.scene.live());
        benchmark::ClobberMemory();
    }
    long const allocated = allocations() - before;
    double const frames = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocated) / frames;
    state.counters["particles"] = live / frames;
    state.counters["primitives"] = static_cast<double>(fake.renderer.primitives - primitivesBefore) / frames;
}

void BM_ParticlesFrame(benchmark::State& state)
{
    FakeScene fake;
    measure(state, fake, [&] { fake.scene.frame(); });
}

void BM_ParticlesUpdate(benchmark::State& state)
{
    FakeScene fake;
    measure(state, fake, [&] { fake.scene.manager->update(ParticleScene::DT); });
}

void BM_ParticlesQueue(benchmark::State& state)
{
    FakeScene fake;
    TileManager& manager = *fake.scene.manager;
    ParticleSystemTileObject& object = *fake.scene.object;
    measure(state, fake, [&] {
        RenderPropagateData data(0xffff, 1.f);
        object.draw(&manager, &data);
        // Empties the queues without walking them.
        manager.drawObject(0, 0, 0);
    });
}
} // namespace

BENCHMARK(BM_ParticlesFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesQueue)->Unit(benchmark::kMicrosecond);
