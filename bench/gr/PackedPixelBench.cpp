// The conversions between 16- and 32-bit pixels, through the engine's rectangle copy and through
// a plain -O3 loop written for the pair (the reference), alternately in one run; the ratio is
// engine over plain loop. A 1024 by 1024 image, so both read and write through the cache.
#include "Paired.h"
#include "PlainPixelLoops.h"
#include <gr/ETCDecoder.h>
#include <gr/SurfaceFormat.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using gr::SurfaceFormat;

namespace
{
int const SIZE = 1024;
// 1,048,576 pixels: 2 MiB at 16 bits each, 4 MiB at 32.
int const PIXELS = SIZE * SIZE;

template <class T>
std::vector<T> randomPixels(std::size_t n)
{
    // The fixed seed gives every run the same pixels; the cast below keeps the low bits of each
    // 32-bit draw.
    std::mt19937 random(11);
    std::vector<T> pixels(n);
    for (T& p : pixels)
        p = static_cast<T>(random());
    return pixels;
}

// Dst and Src are deduced from the plain loop's signature, and the row pitches come from their
// sizes, so each must be as wide as a pixel of the format passed with it. The destination comes
// first in both the formats and the loop's arguments.
template <class Dst, class Src>
void pair(benchmark::State& state, SurfaceFormat::SurfaceFormatType dstType, SurfaceFormat::SurfaceFormatType srcType,
          void (*plainLoop)(Dst*, Src const*, int))
{
    SurfaceFormat const dst(dstType);
    SurfaceFormat const src(srcType);
    SurfaceFormat const none;
    std::vector<Src> const in = randomPixels<Src>(PIXELS);
    std::vector<Dst> engineOut(PIXELS);
    std::vector<Dst> plainOut(PIXELS);
    auto engine = [&] {
        // Pitches are in bytes: a row of 1024 pixels is 2048 bytes at 16 bits and 4096 at 32.
        dst.copyPixels(engineOut.data(), SIZE * sizeof(Dst), none, nullptr, src, in.data(), SIZE * sizeof(Src), none,
                       nullptr, SIZE, SIZE);
        // Makes the compiler treat the written pixels as read, so that it cannot drop the stores.
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        // Offsets here count pixels, not bytes, so row 1 starts at element 1024.
        for (int y = 0; y < SIZE; ++y)
            plainLoop(plainOut.data() + y * SIZE, in.data() + y * SIZE, SIZE);
        benchmark::ClobberMemory();
    };
    // One untimed run of each fills both outputs for the comparison and warms the caches before
    // timing.
    engine();
    reference();
    // Compared byte for byte, so the two must agree on rounding and on the alpha they fill in, or
    // their times would be for different work.
    if (std::memcmp(engineOut.data(), plainOut.data(), PIXELS * sizeof(Dst)) != 0)
    {
        state.SkipWithError("the plain loop's pixels differ from the engine's");
        return;
    }
    // An item is one pixel, so the counters read as nanoseconds per pixel.
    runPaired(state, PIXELS, engine, reference);
}

// The upload of ETC1 where the driver lacks it: the decoder, then 8888 to 565 (by the engine,
// a row of blocks at a time, against the decoder and the plain loop over the whole image).
void ETC1_to_R5G6B5(benchmark::State& state)
{
    SurfaceFormat const dst(SurfaceFormat::SURFACE_R5G6B5);
    SurfaceFormat const src(SurfaceFormat::SURFACE_ETC1_RGB_4BPP);
    SurfaceFormat const none;
    // ETC1 packs four by four pixels into 8 bytes, half a byte a pixel: 524,288 bytes here.
    std::vector<std::uint8_t> const in = randomPixels<std::uint8_t>(PIXELS / 2);
    std::vector<std::uint16_t> engineOut(PIXELS);
    std::vector<std::uint16_t> plainOut(PIXELS);
    // Allocated once outside the timed work, so the reference pays for writing and rereading this
    // buffer but not for its allocation.
    std::vector<std::uint32_t> decoded(PIXELS);
    auto engine = [&] {
        // The source pitch is that of a row of blocks: 1024 / 4 blocks of 8 bytes, 2048 bytes for
        // four rows of pixels.
        dst.copyPixels(engineOut.data(), SIZE * 2, none, nullptr, src, in.data(), SIZE / 4 * 8, none, nullptr, SIZE, SIZE);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        gr::ETCTextureDecompress(in.data(), SIZE, SIZE, reinterpret_cast<std::uint8_t*>(decoded.data()), SIZE * 4);
        plain::abgrToR5G6B5(plainOut.data(), decoded.data(), PIXELS);
        benchmark::ClobberMemory();
    };
    engine();
    reference();
    if (engineOut != plainOut)
    {
        state.SkipWithError("the reference's pixels differ from the engine's");
        return;
    }
    runPaired(state, PIXELS, engine, reference);
}
} // namespace

// The second argument only names the benchmark, source first; the formats after it go to pair()
// destination first.
BENCHMARK_CAPTURE(pair, R5G6B5_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_R5G6B5,
                  &plain::r5g6b5ToABGR)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pair, A8B8G8R8_to_R5G6B5, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8B8G8R8,
                  &plain::abgrToR5G6B5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
// The only pair with A8R8G8B8 as its 32-bit side, and it is measured in this direction alone.
BENCHMARK_CAPTURE(pair, A8R8G8B8_to_R5G6B5, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8R8G8B8,
                  &plain::argbToR5G6B5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pair, R4G4B4A4_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_R4G4B4A4,
                  &plain::r4g4b4a4ToABGR)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pair, A8B8G8R8_to_R4G4B4A4, SurfaceFormat::SURFACE_R4G4B4A4, SurfaceFormat::SURFACE_A8B8G8R8,
                  &plain::abgrToR4G4B4A4)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pair, R5G5B5A1_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_R5G5B5A1,
                  &plain::r5g5b5a1ToABGR)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pair, A8B8G8R8_to_R5G5B5A1, SurfaceFormat::SURFACE_R5G5B5A1, SurfaceFormat::SURFACE_A8B8G8R8,
                  &plain::abgrToR5G5B5A1)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ETC1_to_R5G6B5)->UseManualTime()->Unit(benchmark::kMicrosecond);
