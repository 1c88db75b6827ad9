/*
 * Builds the inputs of the audio tests and reads decoded sound back. Chunks are plain descriptions
 * until riff serialises them, and streamOf wraps the resulting bytes for a reader.
 */
#include "AudioTestSupport.h"
#include <io/ByteArrayInputStream.h>
#include <fstream>
#include <iterator>

namespace audiotest
{
std::string fixturePath(std::string const& name)
{
    return std::string(ORVANE_TEST_DATA) + "/" + name;
}

// A file that cannot be opened gives an empty vector here, not an error.
Bytes fixture(std::string const& name)
{
    std::ifstream in(fixturePath(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

lang::Ptr<io::InputStream> streamOf(Bytes const& bytes)
{
    return new io::ByteArrayInputStream(bytes.data(), static_cast<int>(bytes.size()));
}

Chunk fmtChunk(int channels, int bits, int rate, int encoding)
{
    // 16-bit stereo gives 2 * 16 / 8 = 4, and at 44100 Hz a byte rate of 176400.
    unsigned const blockAlign = static_cast<unsigned>(channels * bits / 8);
    testsupport::ByteWriter w;
    w.u16(static_cast<unsigned>(encoding)).u16(static_cast<unsigned>(channels)).u32(static_cast<std::uint32_t>(rate));
    w.u32(static_cast<std::uint32_t>(rate) * blockAlign).u16(blockAlign).u16(static_cast<unsigned>(bits));
    Chunk c;
    c.id = "fmt ";
    c.body = w.data();
    return c;
}

Chunk dataChunk(Bytes const& pcm)
{
    Chunk c;
    c.id = "data";
    c.body = pcm;
    return c;
}

Bytes riff(std::vector<Chunk> const& chunks, char const* magic)
{
    testsupport::ByteWriter body;
    for (char const* p = "WAVE"; *p; ++p)
        body.u8(static_cast<unsigned char>(*p));
    for (Chunk const& c : chunks)
    {
        for (char ch : c.id)
            body.u8(static_cast<unsigned char>(ch));
        // The size field leaves out the pad byte. Padding below follows the real body length, even
        // when the written size is a false one.
        body.u32(static_cast<std::uint32_t>(c.size >= 0 ? c.size : static_cast<long long>(c.body.size())));
        body.bytes(c.body);
        if (c.pad && c.body.size() % 2 == 1)
            body.u8(0);
    }
    testsupport::ByteWriter w;
    for (char const* p = magic; *p; ++p)
        w.u8(static_cast<unsigned char>(*p));
    // Counts "WAVE", the chunk headers and any pad bytes, but not the magic or this field itself.
    w.u32(static_cast<std::uint32_t>(body.data().size())).bytes(body.data());
    return w.data();
}

Bytes pcm16(std::vector<int> const& samples)
{
    testsupport::ByteWriter w;
    // The mask keeps the two's complement bits, so -1 becomes 0xFFFF.
    for (int s : samples)
        w.u16(static_cast<unsigned>(s) & 0xFFFF);
    return w.data();
}

Bytes counting(int n)
{
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        b[static_cast<size_t>(i)] = static_cast<std::uint8_t>(i);
    return b;
}

Bytes readAll(audio::AudioReader& reader, int piece)
{
    Bytes all;
    Bytes buffer(static_cast<size_t>(piece));
    for (;;)
    {
        // The bytes gathered so far are the next offset, so short reads leave no gaps. A piece
        // smaller than one frame would return nothing at once.
        int const n = reader.readData(buffer.data(), static_cast<int>(all.size()), piece);
        if (n <= 0)
            return all;
        all.insert(all.end(), buffer.begin(), buffer.begin() + n);
    }
}

lang::Ptr<audio::AudioClip> memoryClip(Bytes const& pcm, audio::AudioConfiguration const& config)
{
    return new audio::AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), config);
}
} // namespace audiotest
