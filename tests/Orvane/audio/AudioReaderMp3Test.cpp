/*
 * Checks MP3 decoding through AudioReader directly and through AudioClip and AudioClipInstance.
 * Apart from the header check, the tests decode a good file once with readAll and use those bytes
 * as the reference for other piece sizes, offsets, loops and cursors. Offsets given to readData
 * count decoded PCM bytes, not bytes of the MP3 file. Reads that run on from offset 0 must match
 * the reference exactly, while jumps elsewhere may differ by up to 2 per sample.
 */
#include "AudioTestSupport.h"
#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <audio/AudioReader.h>
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

using namespace audiotest;

namespace
{
// make-mp3.sh: 13230 stereo frames at 22050 Hz, 440 Hz on the left and 660 Hz on the right.
char const* const FIXTURE = "tone-stereo-22050.mp3";
// At 22050 Hz this is 13230 / 22050 = 0.6 seconds, which the expected crossing counts are worked
// out from.
int const SOURCE_FRAMES = 13230;
// A frame of MPEG-2 layer III holds 576 samples per channel.
int const MP3_FRAME = 576;
// Two channels of 16 bits each, interleaved.
int const FRAME_BYTES = 4;

lang::Ptr<audio::AudioReader> mp3Reader(Bytes const& file)
{
    return new audio::AudioReader(streamOf(file), io::FILEFORMAT_MP3);
}

// The index counts samples over both channels, so channel c of stereo frame i is at 2 * i + c.
// Copying with memcpy puts no alignment demand on the byte buffer.
int sample(Bytes const& pcm, size_t index)
{
    std::int16_t s;
    std::memcpy(&s, pcm.data() + 2 * index, 2);
    return s;
}

/** Upward zero crossings of one channel of 16-bit stereo samples. */
int crossings(Bytes const& pcm, int channel)
{
    int count = 0;
    size_t const frames = pcm.size() / FRAME_BYTES;
    // Starts at 1 because each step looks at the frame before; with fewer than two frames the
    // count stays 0.
    for (size_t i = 1; i < frames; ++i)
        if (sample(pcm, 2 * (i - 1) + channel) < 0 && sample(pcm, 2 * i + channel) >= 0)
            ++count;
    return count;
}

/** The largest difference between two runs of 16-bit samples of the same length. */
int largestDifference(Bytes const& a, Bytes const& b)
{
    // A failed EXPECT_EQ does not leave the function, so the loop below is bounded by both sizes.
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (size_t i = 0; i < a.size() / 2 && i < b.size() / 2; ++i)
        largest = std::max(largest, std::abs(sample(a, i) - sample(b, i)));
    return largest;
}

// For MP3 the reader gives no byte rate or block align and reports -1 as the data size, so the
// length is only found by reading until nothing more comes, as readAll does.
TEST(AudioReaderMp3, HeaderValues)
{
    lang::Ptr<audio::AudioReader> reader = mp3Reader(fixture(FIXTURE));
    EXPECT_EQ(reader->audioFormat(), 0);
    EXPECT_EQ(reader->channels(), 2);
    EXPECT_EQ(reader->sampleRate(), 22050);
    EXPECT_EQ(reader->bitsPerSample(), 16);
    EXPECT_EQ(reader->byteRate(), 0);
    EXPECT_EQ(reader->blockAlign(), 0);
    EXPECT_EQ(reader->dataSize(), -1);
}

TEST(AudioReaderMp3, DecodesTheWholeToneInAnyPieceSize)
{
    Bytes const file = fixture(FIXTURE);
    Bytes const all = readAll(*mp3Reader(file));
    // One MP3 frame of slack either way lets 12654 to 13806 decoded frames pass.
    int const frames = static_cast<int>(all.size()) / FRAME_BYTES;
    EXPECT_EQ(all.size() % FRAME_BYTES, 0u);
    EXPECT_LE(std::abs(frames - SOURCE_FRAMES), MP3_FRAME);
    // The tones are where they belong: 440 and 660 periods a second for 0.6 seconds.
    EXPECT_NEAR(crossings(all, 0), 264, 3);
    EXPECT_NEAR(crossings(all, 1), 396, 3);

    // 4 bytes is a single stereo frame per call, while 100000 is more than the whole tone of about
    // 13230 * 4 = 52920 bytes. Each size gets a new reader, so no decoder state carries over.
    for (int piece : {4, 1000, 8192, 100000})
    {
        SCOPED_TRACE(piece);
        EXPECT_EQ(readAll(*mp3Reader(file), piece), all);
    }
    // A request that is not whole frames gets the whole frames in it.
    lang::Ptr<audio::AudioReader> reader = mp3Reader(file);
    Bytes buffer(16);
    EXPECT_EQ(reader->readData(buffer.data(), 0, 7), 4);
    // Three bytes cannot hold a frame, so this 0 does not mean that the data has ended.
    EXPECT_EQ(reader->readData(buffer.data(), 4, 3), 0);
}

// One reader serves all the reads, so each one starts from where the last left the decoder. The
// offsets jump forward, back, forward and back again.
TEST(AudioReaderMp3, SeekingBackToTheStartGivesTheSameBytes)
{
    lang::Ptr<audio::AudioReader> reader = mp3Reader(fixture(FIXTURE));
    Bytes const all = readAll(*reader);
    Bytes again(8192);
    // readAll left the decoder at the end, so offset 0 makes it rewind.
    ASSERT_EQ(reader->readData(again.data(), 0, 8192), 8192);
    EXPECT_EQ(again, Bytes(all.begin(), all.begin() + 8192));

    // Elsewhere the decoder warms up on the frames before: the samples may differ in the last bit.
    for (int frame : {5000, 100, 13000, 7})
    {
        SCOPED_TRACE(frame);
        size_t const offset = static_cast<size_t>(frame) * FRAME_BYTES;
        // Frame 13000 starts at byte 52000. If the tone decodes to exactly 13230 frames, 920 bytes
        // are left there, and the read must come back short with just those.
        size_t const expected = std::min<size_t>(4096, all.size() - offset);
        Bytes piece(4096);
        ASSERT_EQ(reader->readData(piece.data(), static_cast<int>(offset), 4096), static_cast<int>(expected));
        // largestDifference also compares sizes, so the unfilled tail has to go first.
        piece.resize(expected);
        EXPECT_LE(largestDifference(piece, Bytes(all.begin() + static_cast<long>(offset),
                                                 all.begin() + static_cast<long>(offset + expected))),
                  2);
    }
}

TEST(AudioReaderMp3, LoopingInstanceWrapsToTheSameStart)
{
    Bytes const all = readAll(*mp3Reader(fixture(FIXTURE)));
    lang::Ptr<audio::AudioClip> clip =
        new audio::AudioClip(nullptr, new io::FileInputStream(fixturePath(FIXTURE)), io::FILEFORMAT_MP3);
    audio::AudioClipInstance looping(clip, 1.0f, 0, 0, true);
    Bytes played;
    Bytes buffer(8192);
    // Runs one buffer past the second full pass, so the instance has to wrap twice.
    while (played.size() < 2 * all.size() + 8192)
    {
        int const n = looping.fetchData(buffer.data(), 8192);
        // When a fetch meets the end of the clip, the rest of the buffer must be filled from its
        // start; a short count would leave a gap in the loop.
        ASSERT_EQ(n, 8192);
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    EXPECT_FALSE(looping.ended());
    EXPECT_EQ(Bytes(played.begin(), played.begin() + static_cast<long>(all.size())), all);
    EXPECT_EQ(Bytes(played.begin() + static_cast<long>(all.size()), played.begin() + static_cast<long>(2 * all.size())),
              all);
}

// Both instances play the same clip from different positions, so every switch between them needs a
// seek, and neither may lose or repeat bytes because of the other.
TEST(AudioReaderMp3, TwoCursorsOnOneStreamedClip)
{
    Bytes const all = readAll(*mp3Reader(fixture(FIXTURE)));
    lang::Ptr<audio::AudioClip> clip =
        new audio::AudioClip(nullptr, new io::FileInputStream(fixturePath(FIXTURE)), io::FILEFORMAT_MP3);
    audio::AudioClipInstance first(clip, 1.0f, 0, 0, false);
    audio::AudioClipInstance second(clip, 1.0f, 1, 0, false);
    // 12288 bytes, or 3072 stereo frames, which keeps the first cursor three fetches in front.
    int const ahead = 3 * 4096;
    Bytes buffer(ahead);
    // The first starts ahead; from then on the reads alternate, each moving the shared decoder.
    ASSERT_EQ(first.fetchData(buffer.data(), ahead), ahead);
    Bytes a(buffer.begin(), buffer.end());
    Bytes b;
    // The first instance runs out before the second. Its later fetches must then add nothing, or
    // the size check in largestDifference fails.
    while (!second.ended())
    {
        int n = first.fetchData(buffer.data(), 4096);
        a.insert(a.end(), buffer.begin(), buffer.begin() + n);
        n = second.fetchData(buffer.data(), 4096);
        b.insert(b.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_TRUE(first.ended());
    EXPECT_LE(largestDifference(a, all), 2);
    EXPECT_LE(largestDifference(b, all), 2);
}

// The reader keeps the format of the first MP3 frames, here mono. Everything from the change on
// counts as past the end, so the joined file must behave just like the mono file alone.
TEST(AudioReaderMp3, AFormatChangeInsideTheFileEndsTheClipThere)
{
    // make-mp3.sh: a mono file without a tag, so the decoder reads on into the stereo one after it.
    Bytes const mono = fixture("tone-mono-22050.mp3");
    Bytes joined = mono;
    Bytes const stereo = fixture(FIXTURE);
    joined.insert(joined.end(), stereo.begin(), stereo.end());
    lang::Ptr<audio::AudioReader> const reader = mp3Reader(joined);
    EXPECT_EQ(reader->channels(), 1);
    EXPECT_EQ(reader->sampleRate(), 22050);
    EXPECT_EQ(reader->bitsPerSample(), 16);

    Bytes const alone = readAll(*mp3Reader(mono));
    // The comparison with the first 4096 bytes further down would run off the vector if the clip
    // were shorter.
    ASSERT_GT(alone.size(), 4096u);
    EXPECT_EQ(readAll(*reader), alone);
    Bytes buffer(4096);
    // Reads at the change and beyond it give 0, and the reader must still be able to go back to
    // offset 0 afterwards.
    EXPECT_EQ(reader->readData(buffer.data(), static_cast<int>(alone.size()), 4096), 0);
    EXPECT_EQ(reader->readData(buffer.data(), static_cast<int>(alone.size()) + 4096, 4096), 0);
    ASSERT_EQ(reader->readData(buffer.data(), 0, 4096), 4096);
    EXPECT_EQ(buffer, Bytes(alone.begin(), alone.begin() + 4096));

    // Looping, it wraps at the change as at an end.
    lang::Ptr<audio::AudioClip> const clip = new audio::AudioClip(nullptr, streamOf(joined), io::FILEFORMAT_MP3);
    audio::AudioClipInstance looping(clip, 1.0f, 0, 0, true);
    Bytes played;
    while (played.size() < 3 * alone.size())
    {
        ASSERT_EQ(looping.fetchData(buffer.data(), 4096), 4096);
        played.insert(played.end(), buffer.begin(), buffer.end());
    }
    // Two passes back to back show that no stereo data slips in at the wrap.
    Bytes twice = alone;
    twice.insert(twice.end(), alone.begin(), alone.end());
    EXPECT_EQ(Bytes(played.begin(), played.begin() + static_cast<long>(twice.size())), twice);
}

// Input without one complete MP3 frame fails in the constructor, whereas a file that breaks off
// later opens normally and just ends early.
TEST(AudioReaderMp3, BrokenFilesFailOrEnd)
{
    Bytes const good = fixture(FIXTURE);
    Bytes text;
    for (int i = 0; i < 500; ++i)
        for (char c : std::string("not an mp3 file "))
            text.push_back(static_cast<std::uint8_t>(c));
    struct Case
    {
        char const* name;
        Bytes file;
    } const cases[] = {
        {"empty", Bytes()},
        {"text", text},
        {"cut inside the first frame", Bytes(good.begin(), good.begin() + 100)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(testsupport::thrownMessage<io::IOException>([&] { mp3Reader(c.file); }),
                  "Failed to read MP3 header while reading ByteArrayInputStream");
    }

    // A file cut in the middle plays what it has, and seeks past its end give nothing.
    Bytes const all = readAll(*mp3Reader(good));
    lang::Ptr<audio::AudioReader> cut =
        mp3Reader(Bytes(good.begin(), good.begin() + static_cast<long>(good.size() / 2)));
    Bytes const half = readAll(*cut);
    // The bounds are loose because half of the compressed bytes need not decode to exactly half of
    // the samples.
    EXPECT_GT(half.size(), all.size() / 4);
    EXPECT_LT(half.size(), all.size());
    Bytes buffer(4096);
    // This offset lies near the end of the full tone, well past what the cut file holds. The read
    // after it shows that the failed seek leaves the reader usable.
    EXPECT_EQ(cut->readData(buffer.data(), static_cast<int>(all.size()) - 4096, 4096), 0);
    EXPECT_EQ(cut->readData(buffer.data(), 0, 4096), 4096);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.end()), Bytes(all.begin(), all.begin() + 4096));
}
} // namespace
