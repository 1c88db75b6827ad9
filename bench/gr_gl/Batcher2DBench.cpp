// 2D drawing through the real batcher on the GL backend this program is built for (ORVANE_GLES),
// headless on Mesa: 10,000 sprites a frame from four sheet images, grouped by image as a
// renderer draws them and interleaved as the worst case, and a frame of circles. Each frame ends
// with present() and glFinish(), so it is a whole frame; one more measures the batching alone.
// Counters per frame: draw calls, vertices, and the engine's allocations (operator new; Mesa
// allocates with malloc). The RawGL_ pairs run each frame alternately with the same frame
// written in raw GL and report the ratio.
//
// Mesa allocates and frees large blocks on every draw. Under glibc's sliding mmap threshold a
// frame is then fast or slow by where the threshold has got to (seen on the engine and the
// raw-GL frame alike), so this program fixes the thresholds unless the environment sets them;
// the context lines of the output say how it was run.
#include "Allocations.h"
#include "HeadlessGL.h"
#include "Paired.h"
#include "RawSprites.h"
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <gr/gl/GL_Texture.h>
#include <host/GLContext.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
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
int const IMAGES = 4;
int const SHEET = 64; // four by four cells of 16 by 16
int const CELL = 16;

benchgl::RunConditions const s_runConditions;

// One GL context and render context for the whole program.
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
    std::vector<lang::Ptr<gr::Image>> images;
    std::vector<GLuint> textures;
    std::unique_ptr<RawSprites> raw;

private:
    Scene()
    {
        std::mt19937 random(1);
        gr::SurfaceFormat const format(gr::SurfaceFormat::SURFACE_A8B8G8R8);
        for (int i = 0; i < IMAGES; ++i)
        {
            std::vector<std::uint8_t> pixels(SHEET * SHEET * 4);
            for (std::uint8_t& b : pixels)
                b = static_cast<std::uint8_t>(random());
            lang::Ptr<gr::Image> image = context->createImage(SHEET, SHEET, 0, format, gr::Context::USAGE_STATIC);
            image->blt(0, 0, pixels.data(), SHEET * 4, 0, SHEET, SHEET, format);
            images.push_back(image);
            textures.push_back(static_cast<GL_Texture*>(image->getTexture())->textureId());
        }
        raw.reset(new RawSprites(WIDTH, HEIGHT, CELL, SHEET));
    }
};

std::vector<Sprite> sprites(bool grouped)
{
    std::mt19937 random(2);
    std::vector<Sprite> list;
    for (int i = 0; i < SPRITES; ++i)
    {
        Sprite s;
        s.x = static_cast<float>(random() % (WIDTH - CELL));
        s.y = static_cast<float>(random() % (HEIGHT - CELL));
        s.image = grouped ? i * IMAGES / SPRITES : i % IMAGES;
        s.srcX = static_cast<int>(random() % 4) * CELL;
        s.srcY = static_cast<int>(random() % 4) * CELL;
        list.push_back(s);
    }
    return list;
}

void endFrame(GL_Context& context)
{
    context.present();
    glFinish();
}

template <class Frame>
void runFrames(benchmark::State& state, Frame&& frame)
{
    GL_Context& context = *Scene::get().context;
    // Warm-up: shaders, pooled primitives and the batch arrays come into being here.
    for (int i = 0; i < 3; ++i)
        frame(context);
    context.statistics().reset();
    long const allocationsBefore = allocations();
    for (auto _ : state)
        frame(context);
    long const allocated = allocations() - allocationsBefore;
    gr::Context::Statistics const& statistics = context.statistics();
    auto const perFrame = benchmark::Counter::kAvgIterations;
    state.counters["drawCalls"] = benchmark::Counter(statistics.drawCalls, perFrame);
    state.counters["vertices"] = benchmark::Counter(statistics.verticesDrawn, perFrame);
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(allocated), perFrame);
}

void drawSprites(benchmark::State& state, bool grouped)
{
    std::vector<Sprite> const list = sprites(grouped);
    std::vector<lang::Ptr<gr::Image>> const& images = Scene::get().images;
    runFrames(state, [&](GL_Context& context) {
        context.clear(0xFF000000u, true, true, false);
        for (Sprite const& s : list)
            images[s.image]->draw(&context, s.x, s.y, s.srcX, s.srcY, CELL, CELL, CELL, CELL);
        endFrame(context);
    });
    state.SetItemsProcessed(state.iterations() * SPRITES);
}

void SpritesInRunsOfOneImage(benchmark::State& state)
{
    drawSprites(state, true);
}

void SpritesInterleavingFourImages(benchmark::State& state)
{
    drawSprites(state, false);
}

// The engine's frame against the same frame in raw GL, alternately; the reference must give
// the engine's pixels (within rounding) and make as many draw calls.
void pairWithRawGL(benchmark::State& state, bool grouped)
{
    std::vector<Sprite> const list = sprites(grouped);
    Scene& scene = Scene::get();
    GL_Context& context = *scene.context;
    auto engine = [&] {
        context.clear(0xFF000000u, true, true, false);
        for (Sprite const& s : list)
            scene.images[s.image]->draw(&context, s.x, s.y, s.srcX, s.srcY, CELL, CELL, CELL, CELL);
        endFrame(context);
    };
    auto reference = [&] { scene.raw->frame(list, scene.textures); };
    long engineDraws = 0;
    if (!benchgl::framesAgree(state, context, WIDTH, HEIGHT, engine, reference,
                              [&] { return scene.raw->drawCalls(); }, &engineDraws))
        return;
    runPaired(state, SPRITES, engine, reference);
    state.counters["drawCalls"] = static_cast<double>(engineDraws);
}

void RawGL_SpritesInRunsOfOneImage(benchmark::State& state)
{
    pairWithRawGL(state, true);
}

void RawGL_SpritesInterleavingFourImages(benchmark::State& state)
{
    pairWithRawGL(state, false);
}

// The engine's share alone: 10,000 sprites of one image placed, culled and batched, then
// dropped instead of drawn.
void SpritesBatchedNotDrawn(benchmark::State& state)
{
    std::vector<Sprite> const list = sprites(true);
    gr::Image* const image = Scene::get().images[0];
    runFrames(state, [&](GL_Context& context) {
        for (Sprite const& s : list)
            image->draw(&context, s.x, s.y, s.srcX, s.srcY, CELL, CELL, CELL, CELL);
        context.getBatcher().reset();
    });
    state.SetItemsProcessed(state.iterations() * SPRITES);
}

void Circles(benchmark::State& state)
{
    int const count = 1000;
    runFrames(state, [&](GL_Context& context) {
        context.clear(0xFF000000u, true, true, false);
        for (int i = 0; i < count; ++i)
            context.fillCircle2D(0xFF40A0FFu, (i * 37) % WIDTH, (i * 53) % HEIGHT, 6);
        endFrame(context);
    });
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

BENCHMARK(SpritesInRunsOfOneImage)->Unit(benchmark::kMillisecond);
BENCHMARK(SpritesInterleavingFourImages)->Unit(benchmark::kMillisecond);
BENCHMARK(SpritesBatchedNotDrawn)->Unit(benchmark::kMillisecond);
BENCHMARK(Circles)->Unit(benchmark::kMillisecond);
BENCHMARK(RawGL_SpritesInRunsOfOneImage)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RawGL_SpritesInterleavingFourImages)->UseManualTime()->Unit(benchmark::kMillisecond);
