#ifndef BENCH_GR_GL_HEADLESSGL_H
#define BENCH_GR_GL_HEADLESSGL_H

// What the GL benchmark programs share: the run conditions they fix before main, and one
// headless GL context of the program's backend (ORVANE_GLES) with the render context on it.
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_State.h>
#include <host/GLContext.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

namespace benchgl
{
/**
 * Mesa allocates and frees large blocks on every draw. Under glibc's sliding mmap threshold a
 * frame is then fast or slow by where the threshold has got to, so the thresholds are fixed
 * unless the environment sets them; the context lines of the output say how the run was made.
 * Make one static instance, so that every allocation of the run sees the same thresholds.
 */
struct RunConditions
{
    RunConditions()
    {
        std::string malloc = "glibc's defaults from the environment";
        if (!std::getenv("MALLOC_MMAP_THRESHOLD_") && !std::getenv("MALLOC_TRIM_THRESHOLD_"))
        {
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 256 << 20);
            malloc = "mmap threshold fixed at 32 MiB, trim threshold at 256 MiB";
        }
        benchmark::AddCustomContext("malloc", malloc);
        char const* threads = std::getenv("LP_NUM_THREADS");
        benchmark::AddCustomContext("llvmpipe threads", threads ? threads : "Mesa's default (LP_NUM_THREADS unset)");
    }
};

/** A width by height headless screen and the render context on it; the bundle root is the data folder. */
class HeadlessGL
{
public:
    HeadlessGL(int width, int height)
    {
        using namespace gr::ORVANE_GL_NAMESPACE;
        // Mesa's shader cache would write below the home folder.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
#if ORVANE_GLES == 1
        host::GLContext::Api const api = host::GLContext::API_GLES1;
#else
        host::GLContext::Api const api = host::GLContext::API_GLES2;
#endif
        m_gl = host::GLContext::create(api, host::GLContext::COLOUR_RGBA8, true);
        if (!m_gl || !m_gl->resize(width, height))
            std::abort();
        GL_State::reset();
        context =
            static_cast<GL_Context*>(GL_createContext(width, height, gr::Context::ORIENTATION_PORTRAIT, nullptr));
        io::detail::setBundlePath(ORVANE_DATA_DIR);
        context->setShaderPath(std::string("shaders/") + context->platformString());
    }

    lang::Ptr<gr::ORVANE_GL_NAMESPACE::GL_Context> context;

private:
    lang::Ptr<host::GLContext> m_gl;
};
/**
 * Before a pairing: the engine's frame (after three to warm up) and the reference's must leave
 * the same pixels, within 2 per channel, and make as many draw calls. Otherwise the benchmark is
 * skipped with the reason and false returned. Returns the engine's draw calls per frame.
 */
template <class Engine, class Reference, class ReferenceDraws>
bool framesAgree(benchmark::State& state, gr::Context& context, int width, int height, Engine&& engine,
                 Reference&& reference, ReferenceDraws&& referenceDraws, long* engineDraws)
{
    auto read = [&] {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    };
    for (int i = 0; i < 3; ++i)
        engine();
    long const before = context.statistics().drawCalls;
    engine();
    *engineDraws = context.statistics().drawCalls - before;
    std::vector<std::uint8_t> const enginePixels = read();
    reference();
    std::vector<std::uint8_t> const referencePixels = read();
    for (std::size_t i = 0; i < enginePixels.size(); ++i)
    {
        if (std::abs(enginePixels[i] - referencePixels[i]) > 2)
        {
            state.SkipWithError("the raw-GL frame differs from the engine's");
            return false;
        }
    }
    if (*engineDraws != referenceDraws())
    {
        state.SkipWithError("the raw-GL frame makes another number of draw calls");
        return false;
    }
    return true;
}
} // namespace benchgl

#endif
