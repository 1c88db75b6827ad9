// A program of its own: it replaces the global allocation functions to see the largest
// single allocation that reading a file makes.
#include <img/ImageReader.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace
{
std::atomic<std::size_t> g_largest(0);
} // namespace

void* operator new(std::size_t n)
{
    std::size_t seen = g_largest.load();
    while (n > seen && !g_largest.compare_exchange_weak(seen, n))
    {
    }
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

// Kept out of line: inlined into a delete expression, free() would look mismatched to the compiler.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
typedef std::vector<std::uint8_t> Bytes;
typedef gr::SurfaceFormat SF;

void u32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void u32be(Bytes& b, std::uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint32_t crc32(std::uint8_t const* p, std::size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
    {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void chunk(Bytes& png, char const* type, Bytes const& data)
{
    u32be(png, static_cast<std::uint32_t>(data.size()));
    std::size_t const start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    u32be(png, crc32(png.data() + start, png.size() - start));
}

// A PNG header of side by side RGBA pixels, then one stored deflate block of n zero bytes.
Bytes pngOf(std::uint32_t side, bool interlaced, std::uint16_t n)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    u32be(ihdr, side);
    u32be(ihdr, side);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    chunk(png, "IHDR", ihdr);
    Bytes idat = {0x78, 0x01, 0x00, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                  static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)};
    idat.resize(idat.size() + n, 0);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", Bytes());
    return png;
}

// A version 3 PVR header of side by side RGBA 8888 pixels, then n data bytes.
Bytes pvr3Of(std::uint32_t side, std::size_t n)
{
    Bytes b;
    for (std::uint32_t v : {0x03525650u, 0u, 0x61626772u, 0x08080808u, 0u, 0u, side, side, 1u, 1u, 1u, 1u, 0u})
        u32(b, v);
    b.resize(b.size() + n, 0x42);
    return b;
}

// A legacy PVR header of side by side A8B8G8R8 pixels, then n data bytes.
Bytes legacyOf(std::uint32_t side, std::size_t n)
{
    Bytes b;
    for (std::uint32_t v : {52u, side, side, 0u, 0x12u, 0u, 32u, 0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u, 0x21525650u, 1u})
        u32(b, v);
    b.resize(b.size() + n, 0x42);
    return b;
}

// A legacy PVR of count 1 by 1 L8 surfaces, all there.
Bytes legacyFacesOf(std::uint32_t count)
{
    Bytes b;
    for (std::uint32_t v : {52u, 1u, 1u, 0u, 0x16u, 0u, 8u, 0xFFu, 0u, 0u, 0u, 0x21525650u, count})
        u32(b, v);
    b.resize(b.size() + count, 0x42);
    return b;
}

// The largest single allocation made while a reader reads the file's header and surfaces (into
// target, or the file's own format), not counting the destination; a refusal must be the
// engine's exception.
std::size_t largestWhileReading(Bytes const& file, io::FileFormat format, bool* refused,
                                gr::SurfaceFormat::SurfaceFormatType target = gr::SurfaceFormat::SURFACE_UNKNOWN)
{
    lang::Ptr<io::InputStream> in = new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size()));
    g_largest = 0;
    *refused = false;
    try
    {
        img::ImageReader reader(in, format);
        gr::SurfaceFormat const dst = target == gr::SurfaceFormat::SURFACE_UNKNOWN ? reader.format() : target;
        for (int level = 0; level < reader.mipLevels(); ++level)
        {
            int const w = reader.surfaceWidth();
            int const h = reader.surfaceHeight();
            std::unique_ptr<void, void (*)(void*)> pixels(std::malloc(dst.getMemoryUsage(w, h)), std::free);
            reader.readSurface(pixels.get(), dst.getMemoryUsage(w, 1), w, h, dst, nullptr, gr::SurfaceFormat());
        }
    }
    catch (lang::Exception const&)
    {
        *refused = true;
    }
    return g_largest.load();
}

std::size_t const MiB = 1024 * 1024;

// A few bytes of header claiming the largest size a reader takes must not cost a gigabyte
// before the data runs out; a file that holds its data still gets all of it.
TEST(LargestAllocation, GrowsWithTheDataAFileReallyHolds)
{
    struct Case
    {
        char const* what;
        Bytes file;
        io::FileFormat format;
        bool refused;
        std::size_t atLeast;
        std::size_t below;
        gr::SurfaceFormat::SurfaceFormatType target;
    } const cases[] = {
        {"PVR claiming 16384 square", pvr3Of(16384, 4), io::FILEFORMAT_PVR, true, 0, MiB, SF::SURFACE_UNKNOWN},
        {"legacy PVR claiming 16384 square", legacyOf(16384, 4), io::FILEFORMAT_PVR, true, 0, MiB,
         SF::SURFACE_UNKNOWN},
        {"PNG claiming 16384 square", pngOf(16384, false, 1000), io::FILEFORMAT_PNG, true, 0, MiB, SF::SURFACE_UNKNOWN},
        {"interlaced PNG claiming 16384 square", pngOf(16384, true, 1000), io::FILEFORMAT_PNG, true, 0, MiB,
         SF::SURFACE_R5G6B5},
        {"PVR of 1024 square", pvr3Of(1024, 4 * MiB), io::FILEFORMAT_PVR, false, 4 * MiB, 4 * MiB + 1,
         SF::SURFACE_UNKNOWN},
        {"legacy PVR of 1024 square", legacyOf(1024, 4 * MiB), io::FILEFORMAT_PVR, false, 4 * MiB, 4 * MiB + 1,
         SF::SURFACE_UNKNOWN},
        // The surfaces of faces a cube map does not have are read past, not kept.
        {"legacy PVR of 100000 one-byte faces", legacyFacesOf(100000), io::FILEFORMAT_PVR, false, 0, 64 * 1024,
         SF::SURFACE_UNKNOWN},
        // Interlaced passes write all over the image: into the destination when it has the
        // file's format, else into a whole image of the file's format first.
        {"interlaced PNG of 256 square", pngOf(256, true, 1000), io::FILEFORMAT_PNG, true, 0, 64 * 1024,
         SF::SURFACE_UNKNOWN},
        {"interlaced PNG of 256 square, converted", pngOf(256, true, 1000), io::FILEFORMAT_PNG, true, 256 * 256 * 4,
         MiB, SF::SURFACE_R5G6B5},
    };
    for (Case const& c : cases)
    {
        bool refused = false;
        std::size_t const largest = largestWhileReading(c.file, c.format, &refused, c.target);
        EXPECT_EQ(refused, c.refused) << c.what;
        EXPECT_GE(largest, c.atLeast) << c.what;
        EXPECT_LT(largest, c.below) << c.what;
    }
}
} // namespace
