/*
 * Loads fixtures, opens readers over them, computes the pixels that tests expect and supplies
 * streams that fail at a chosen byte. Fixture bytes go through a memory stream into an
 * img::ImageReader, and readAs takes the next surface out of it as one vector that can be compared
 * whole. The failing streams count bytes against a limit and throw io::IOException, which lets a
 * test check that a stream's error gets out through the image code.
 */
#include "ImageTestSupport.h"
#include <io/IOException.h>
#include <lang/throwError.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <zlib.h>

namespace imgtest
{
Bytes fixture(std::string const& name)
{
    std::ifstream in(std::string(ORVANE_TEST_DATA) + "/" + name, std::ios::binary);
    // A missing file marks the test as failed but does not stop it; the result is then empty.
    EXPECT_TRUE(in.good()) << name;
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

lang::Ptr<io::InputStream> streamOf(Bytes const& bytes)
{
    return new io::ByteArrayInputStream(bytes.data(), static_cast<int>(bytes.size()));
}

lang::Ptr<img::ImageReader> openFixture(std::string const& name)
{
    return new img::ImageReader(streamOf(fixture(name)), io::guessFileFormat(name));
}

Bytes readAs(img::ImageReader& reader, gr::SurfaceFormat const& dst)
{
    int const w = reader.surfaceWidth();
    int const h = reader.surfaceHeight();
    int const pitch = dst.getMemoryUsage(w, 1);
    Bytes out(static_cast<std::size_t>(dst.getMemoryUsage(w, h)));
    reader.readSurface(out.data(), pitch, w, h, dst, nullptr, gr::SurfaceFormat());
    return out;
}

Bytes pngChunk(char const* type, Bytes const& body)
{
    // The CRC covers the type and the body but not the length, so these two are joined first.
    Bytes typed(type, type + 4);
    typed.reserve(4 + body.size());
    typed.insert(typed.end(), body.begin(), body.end());
    uLong const crc = crc32(0, typed.data(), static_cast<uInt>(typed.size()));
    Writer w;
    // PNG numbers are big-endian while the multi-byte fields of Writer are little-endian, so
    // length and CRC are split by hand, highest byte first.
    w.u8(body.size() >> 24).u8(body.size() >> 16).u8(body.size() >> 8).u8(body.size());
    w.bytes(typed).u8(crc >> 24).u8(crc >> 16).u8(crc >> 8).u8(crc);
    return w.data();
}

void colourAt(int x, int y, std::uint8_t* rgba)
{
    static std::uint8_t const ALPHA[3] = {255, 128, 0};
    // At (1, 2) this gives 50, 220, 90 and alpha 255. Red fits a byte up to x = 6 and green up to
    // y = 2; beyond that the cast wraps.
    rgba[0] = static_cast<std::uint8_t>(10 + 40 * x);
    rgba[1] = static_cast<std::uint8_t>(20 + 100 * y);
    rgba[2] = static_cast<std::uint8_t>(250 - 20 * x - 70 * y);
    rgba[3] = ALPHA[(x + y) % 3];
}

std::uint8_t greyAt(int x, int y)
{
    // Sixteen levels from 0 to 255 in steps of 17: (3, 2) gives 17 * 13 = 221.
    return static_cast<std::uint8_t>(17 * ((x + 5 * y) % 16));
}

Bytes colourPattern(int w, int h, bool withAlpha)
{
    Bytes out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            std::uint8_t p[4];
            colourAt(x, y, p);
            if (!withAlpha)
                p[3] = 255;
            out.insert(out.end(), p, p + 4);
        }
    return out;
}

Bytes ppmPixels(Bytes const& ppm, int* w, int* h)
{
    std::string const text(ppm.begin(), ppm.end());
    std::istringstream in(text);
    std::string magic;
    int maxval = 0;
    in >> magic >> *w >> *h >> maxval;
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maxval, 255);
    // Reading maxval stops right after its digits, and a single whitespace byte separates it from
    // the pixels.
    std::size_t const start = static_cast<std::size_t>(in.tellg()) + 1;
    return Bytes(ppm.begin() + static_cast<std::ptrdiff_t>(start), ppm.end());
}

FailingInputStream::FailingInputStream(Bytes const& data, std::size_t limit)
    : io::InputStream(lang::Ptr<io::InputStream>()), m_data(data), m_limit(limit), m_pos(0)
{
}

int FailingInputStream::read(void* data, int size)
{
    // The read that reaches the limit still returns its bytes and the next one throws: with limit
    // 10, a request for 4096 bytes of a longer file gives 10 first. A read of size 0 does not
    // throw.
    if (size > 0 && m_pos >= m_limit)
        lang::throwError(io::IOException(lang::Format("disk gone")));
    std::size_t const n = std::min({static_cast<std::size_t>(size), m_data.size() - m_pos, m_limit - m_pos});
    std::memcpy(data, m_data.data() + m_pos, n);
    m_pos += n;
    return static_cast<int>(n);
}

int FailingInputStream::skip(int n)
{
    m_pos += static_cast<std::size_t>(n);
    return n;
}

int FailingInputStream::available() const
{
    return static_cast<int>(m_data.size() - m_pos);
}

FailingOutputStream::FailingOutputStream(std::size_t limit)
    : io::OutputStream(lang::Ptr<io::OutputStream>()), m_limit(limit), m_written(0)
{
}

void FailingOutputStream::write(void const*, int size)
{
    // Only the size is counted. Reaching the limit exactly is accepted, and the write that crosses
    // it throws: with limit 30, writes of 8 and 25 bytes make 33 and the second fails.
    m_written += static_cast<std::size_t>(size);
    if (m_written > m_limit)
        lang::throwError(io::IOException(lang::Format("disk full")));
}
} // namespace imgtest
