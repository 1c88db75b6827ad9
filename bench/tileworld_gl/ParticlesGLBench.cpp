// 5,000 live particles of one particle object drawn on the GL backend this program is built for
// (ORVANE_GLES), headless on Mesa, 480 by 320, by the renderer the tile world gives particle
// objects (DefaultTilemapRenderer). A frame is the tile world's update and draw, then present
// and glFinish. Reports draw calls, vertices, particles and allocations per frame. The run
// conditions are those that the renderers' benchmarks in this program fix.
#include "Allocations.h"
#include "gr_gl/HeadlessGL.h"
#include "tileworld/ParticleScene.h"
#include <Renderers/DefaultTilemapRenderer.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
using namespace gr::ORVANE_GL_NAMESPACE;

int const WIDTH = 480;
int const HEIGHT = 320;

lang::Ptr<gr::Image> pictures(GL_Context& context)
{
    int const w = 128;
    int const h = 16;
    std::mt19937 random(1);
    std::vector<std::uint8_t> pixels(w * h * 4);
    for (std::uint8_t& b : pixels)
        b = static_cast<std::uint8_t>(random() | 0x80);
    gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
    lang::Ptr<gr::Image> const image = context.createImage(w, h, 0, format, gr::Context::USAGE_STATIC);
    image->blt(0, 0, pixels.data(), w * 4, 0, w, h, format);
    return image;
}

// One GL context, renderer and scene for the whole program.
struct Scene
{
    static Scene& get()
    {
        static Scene scene;
        return scene;
    }

    benchgl::HeadlessGL gl{WIDTH, HEIGHT};
    DefaultTilemapRenderer renderer{gl.context};
    ParticleScene particles{gl.context, pictures(*gl.context), &renderer};
};

void ParticlesFrame_DefaultRenderer(benchmark::State& state)
{
    GL_Context& context = *Scene::get().gl.context;
    ParticleScene& scene = Scene::get().particles;
    auto frame = [&] {
        context.clear(0xFF000000u, true, true, false);
        scene.frame();
        context.present();
        glFinish();
    };
    for (int i = 0; i < 3; ++i)
        frame();
    context.statistics().reset();
    double live = 0;
    long const before = allocations();
    for (auto _ : state)
    {
        frame();
        live += static_cast<double>(scene.live());
    }
    long const allocated = allocations() - before;
    gr::Context::Statistics const& statistics = context.statistics();
    auto const perFrame = benchmark::Counter::kAvgIterations;
    state.counters["drawCalls"] = benchmark::Counter(statistics.drawCalls, perFrame);
    state.counters["vertices"] = benchmark::Counter(statistics.verticesDrawn, perFrame);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated), perFrame);
    state.counters["particles"] = benchmark::Counter(live, perFrame);
}
} // namespace

BENCHMARK(ParticlesFrame_DefaultRenderer)->Unit(benchmark::kMillisecond);
