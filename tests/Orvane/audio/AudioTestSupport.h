#ifndef TESTS_AUDIO_AUDIOTESTSUPPORT_H
#define TESTS_AUDIO_AUDIOTESTSUPPORT_H

#include <audio/AudioClip.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioReader.h>
#include <ByteWriter.h>
#include <io/InputStream.h>
#include <lang/Ptr.h>
#include <cstdint>
#include <string>
#include <vector>

namespace audiotest
{
typedef std::vector<std::uint8_t> Bytes;

/** The path of a committed fixture in tests/Orvane/audio/data. */
std::string fixturePath(std::string const& name);
/** The bytes of a committed fixture. */
Bytes fixture(std::string const& name);
/** A memory stream over bytes. */
lang::Ptr<io::InputStream> streamOf(Bytes const& bytes);

/** One RIFF chunk: its id, its body and the size written for it (the body's size by default). */
struct Chunk
{
    std::string id;
    Bytes body;
    long long size = -1;
    /** Whether the pad byte after an odd-sized body is written. */
    bool pad = true;
};

/** A "fmt " chunk of the given encoding (1 is PCM) with a consistent block align and byte rate. */
Chunk fmtChunk(int channels, int bits, int rate, int encoding = 1);
Chunk dataChunk(Bytes const& pcm);
/** "RIFF", the size of what follows, "WAVE" and the chunks. */
Bytes riff(std::vector<Chunk> const& chunks, char const* magic = "RIFF");

/** Signed 16-bit samples as little-endian bytes. */
Bytes pcm16(std::vector<int> const& samples);
/** n bytes counting 0, 1, 2, ... (mod 256), for following where read bytes came from. */
Bytes counting(int n);

/** Every PCM byte of the reader, read from offset 0 in pieces of the given size. */
Bytes readAll(audio::AudioReader& reader, int piece = 4096);
/** An in-memory clip over the bytes. */
lang::Ptr<audio::AudioClip> memoryClip(Bytes const& pcm, audio::AudioConfiguration const& config);
} // namespace audiotest

#endif
