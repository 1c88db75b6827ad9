#include "AudioTestSupport.h"
#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <io/FileInputStream.h>
#include <TempDir.h>
#include <gtest/gtest.h>

using namespace audiotest;

namespace
{
audio::AudioConfiguration const MONO16 = {1, 16, 22050};

TEST(AudioClip, RawClipInMemory)
{
    Bytes pcm = counting(8820);
    lang::Ptr<audio::AudioClip> clip = memoryClip(pcm, MONO16);
    EXPECT_EQ(clip->audioFormat(), 1);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->bitsPerSample(), 16);
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->dataSize(), 8820);
    EXPECT_EQ(clip->blockAlign(), 2);
    EXPECT_EQ(clip->byteRate(), 44100);

    // The clip keeps its own copy.
    Bytes const original = pcm;
    pcm.assign(pcm.size(), 0);
    audio::AudioClipCursor cursor;
    Bytes buffer(10000);
    EXPECT_EQ(clip->getData(buffer.data(), 10000, &cursor), 8820);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8820), original);
    EXPECT_EQ(cursor.position(), 8820);
    EXPECT_EQ(clip->getData(buffer.data(), 10000, &cursor), 0);
    EXPECT_EQ(cursor.position(), 8820);
}

TEST(AudioClip, RawDataOfPartFramesEndsAtTheLastWholeFrame)
{
    audio::AudioConfiguration const stereo16 = {2, 16, 44100};
    EXPECT_EQ(memoryClip(counting(4 * 10 + 3), stereo16)->dataSize(), 40);
    EXPECT_EQ(memoryClip(Bytes(), stereo16)->dataSize(), 0);
}

// Each step fetches some bytes and expects the count, the bytes (as offsets into the clip's
// counting data) and whether the instance has ended.
struct Fetch
{
    int bytes;
    std::vector<int> from;
    bool ended;
};

Bytes expectedBytes(std::vector<int> const& from)
{
    Bytes b;
    for (int offset : from)
        b.push_back(static_cast<std::uint8_t>(offset));
    return b;
}

std::vector<int> range(int first, int end)
{
    std::vector<int> r;
    for (int i = first; i < end; ++i)
        r.push_back(i);
    return r;
}

std::vector<int> join(std::vector<int> a, std::vector<int> const& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(AudioClipInstance, FetchesAcrossTheEnd)
{
    struct Case
    {
        char const* name;
        int clipBytes;
        bool loop;
        std::vector<Fetch> fetches;
    } const cases[] = {
        // Without looping a short read is returned as it is; the instance ends at the first read of nothing.
        {"once", 10, false, {{6, range(0, 6), false}, {6, range(6, 10), false}, {6, {}, true}}},
        {"once, ending exactly", 8, false, {{8, range(0, 8), false}, {8, {}, true}}},
        {"empty once", 0, false, {{8, {}, true}}},
        // A looping clip wraps inside one fetch, as often as the buffer needs.
        {"loop",
         10,
         true,
         {{16, join(range(0, 10), range(0, 6)), false},
          {16, join(join(range(6, 10), range(0, 10)), range(0, 2)), false}}},
        {"loop shorter than one fetch", 4, true, {{10, join(join(range(0, 4), range(0, 4)), range(0, 2)), false}}},
        // An empty looping clip would wrap forever.
        {"empty loop", 0, true, {{8, {}, true}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        lang::Ptr<audio::AudioClip> clip = memoryClip(counting(c.clipBytes), MONO16);
        audio::AudioClipInstance instance(clip, 1.0f, 7, 2, c.loop);
        EXPECT_EQ(instance.id(), 7);
        EXPECT_EQ(instance.track(), 2);
        for (size_t i = 0; i < c.fetches.size(); ++i)
        {
            SCOPED_TRACE(testing::Message() << "fetch " << i);
            Fetch const& f = c.fetches[i];
            Bytes buffer(static_cast<size_t>(f.bytes));
            int const n = instance.fetchData(buffer.data(), f.bytes);
            EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + n), expectedBytes(f.from));
            EXPECT_EQ(instance.ended(), f.ended);
        }
    }
}

TEST(AudioClip, TwoCursorsOnOneStreamedClip)
{
    testsupport::TempDir dir;
    Bytes const wav = riff({fmtChunk(1, 16, 22050), dataChunk(counting(200))});
    dir.write("two.wav", std::vector<char>(wav.begin(), wav.end()));
    lang::Ptr<audio::AudioClip> clip =
        new audio::AudioClip(nullptr, new io::FileInputStream(dir.file("two.wav")), io::FILEFORMAT_WAV);
    EXPECT_EQ(clip->dataSize(), 200);

    audio::AudioClipInstance first(clip, 1.0f, 0, 0, false);
    audio::AudioClipInstance second(clip, 1.0f, 1, 0, true);
    Bytes const all = counting(200);
    Bytes a;
    Bytes b;
    Bytes buffer(30);
    // The first starts ahead; from then on the reads alternate, as the mixer makes them.
    int n = first.fetchData(buffer.data(), 30);
    a.insert(a.end(), buffer.begin(), buffer.begin() + n);
    while (!first.ended())
    {
        n = first.fetchData(buffer.data(), 30);
        a.insert(a.end(), buffer.begin(), buffer.begin() + n);
        n = second.fetchData(buffer.data(), 30);
        b.insert(b.end(), buffer.begin(), buffer.begin() + n);
    }
    EXPECT_EQ(a, all);
    // The looping one read on past its end and wrapped.
    ASSERT_EQ(b.size(), 210u);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 200), all);
    EXPECT_EQ(Bytes(b.begin() + 200, b.end()), Bytes(all.begin(), all.begin() + 10));
}
} // namespace
