/*
 * Times SurfaceFormat::copyPixels on a square image for a list of format pairs, and the ETC and
 * PVRTC decoders called directly. Each benchmark fills its input from a fixed seed and allocates
 * its buffers before the timed loop, so the loop holds just the conversion and the compiler
 * barriers. Throughput is reported in pixels, which lets formats of different sizes be compared.
 */
#include <gr/ETCDecoder.h>
#include <gr/PVRTCDecoder.h>
#include <gr/SurfaceFormat.h>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

using gr::SurfaceFormat;

namespace
{
int const SIZE = 1024;

// The seed is the same on each call, so every run converts the same data, and a shorter buffer is
// a prefix of a longer one.
std::vector<std::uint8_t> randomBytes(std::size_t n)
{
    std::mt19937 random(42);
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// A 1024 by 1024 rectangle from one format into another.
void convert(benchmark::State& state, SurfaceFormat::SurfaceFormatType dstType, SurfaceFormat::SurfaceFormatType srcType)
{
    SurfaceFormat const src(srcType);
    SurfaceFormat const dst(dstType);
    SurfaceFormat const palfmt(SurfaceFormat::SURFACE_A8R8G8B8);
    // 256 entries of four bytes cover every value of an 8-bit index, so random P8 pixels stay
    // inside the palette.
    std::vector<std::uint8_t> const palette = randomBytes(256 * 4);
    std::vector<std::uint8_t> const in = randomBytes(static_cast<std::size_t>(src.getMemoryUsage(SIZE, SIZE)));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(dst.getMemoryUsage(SIZE, SIZE)));
    // A pitch is taken as the memory use of a rectangle one pixel high.
    int const srcPitch = src.getMemoryUsage(SIZE, 1);
    int const dstPitch = dst.getMemoryUsage(SIZE, 1);
    for (auto _ : state)
    {
        dst.copyPixels(out.data(), dstPitch, palfmt, palette.data(), src, in.data(), srcPitch, palfmt, palette.data(),
                       SIZE, SIZE);
        // The two barriers make the compiler assume that the output is read, so it can't drop the
        // writes as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The iteration count is 64-bit and comes first, so the whole product is computed in 64 bits.
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}

// The captured arguments run destination first, the reverse of the order in the benchmark's name;
// a new pair must keep to this.
BENCHMARK_CAPTURE(convert, A8R8G8B8_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_A8R8G8B8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, R8G8B8_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_R8G8B8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, A8R8G8B8_to_B8G8R8, SurfaceFormat::SURFACE_B8G8R8, SurfaceFormat::SURFACE_A8R8G8B8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, P8_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_P8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, A8B8G8R8_to_R5G6B5, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_A8B8G8R8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, R5G6B5_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_R5G6B5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, A8R8G8B8_to_A32B32G32R32F, SurfaceFormat::SURFACE_A32B32G32R32F, SurfaceFormat::SURFACE_A8R8G8B8)
    ->Unit(benchmark::kMillisecond);

// Each decoder through the rectangle conversion, into the format the textures are uploaded in.
BENCHMARK_CAPTURE(convert, DXT1_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_DXT1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, DXT3_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_DXT3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, DXT5_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_DXT5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, ETC1_to_R5G6B5, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_ETC1_RGB_4BPP)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, PVRTC2_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(convert, PVRTC4_to_A8B8G8R8, SurfaceFormat::SURFACE_A8B8G8R8, SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP)
    ->Unit(benchmark::kMillisecond);

// The bare decoders, into their own 32-bit output.
void decodeETC(benchmark::State& state)
{
    // ETC packs each 4 by 4 block into 8 bytes: 256 * 256 blocks make 524,288 bytes.
    std::vector<std::uint8_t> const in = randomBytes(SIZE / 4 * SIZE / 4 * 8);
    std::vector<std::uint8_t> out(SIZE * SIZE * 4);
    unsigned int const size = SIZE;
    for (auto _ : state)
    {
        gr::decompressETC(in.data(), size, size, out.data(), 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
BENCHMARK(decodeETC)->Unit(benchmark::kMillisecond);

void decodePVRTC(benchmark::State& state)
{
    int const twoBits = static_cast<int>(state.range(0));
    // Two bits a pixel put four pixels in a byte, 262,144 bytes in all; four bits put two in a
    // byte, 524,288 in all.
    std::vector<std::uint8_t> const in = randomBytes(SIZE * SIZE / (twoBits ? 4 : 2));
    std::vector<std::uint8_t> out(SIZE * SIZE * 4);
    for (auto _ : state)
    {
        gr::decompressPVRTC(in.data(), twoBits, SIZE, SIZE, out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * SIZE * SIZE);
}
// The argument becomes twoBits: 1 times the 2-bit format, then 0 the 4-bit one.
BENCHMARK(decodePVRTC)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
