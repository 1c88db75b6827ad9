/*
 * Exercises the audio side of game::Resources with real clip files, and the decodeWhole helper
 * with a scripted reader. The registry tests write WAV or MP3 files below the bundle root, store
 * them as clips under keys and then play, stop or read them back, judging playback by id and by
 * key and contents through pcmOf. Playing needs an output that is first created and then started,
 * which startOutput does in that order. The decodeWhole tests use no registry: they compare the
 * reads asked of PatternReader, and the bytes returned, with what each case expects.
 */
#include "AudioTestSupport.h"
#include "ResourcesFixture.h"
#include <audio/AudioClipCursor.h>
#include <game/detail/decodeWhole.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gmock/gmock.h>
#include <functional>
#include <utility>

using audiotest::Bytes;
using testsupport::thrownMessage;

namespace
{
audio::AudioConfiguration const STEREO_22050 = {2, 16, 22050};

/** The registry over a platform for the audio session; outputs play on openal-soft's null backend. */
class ResourcesAudioTest : public gametest::ResourcesFixture
{
protected:
    // As a member of the derived class this is destroyed before the base fixture's res, so the
    // destructor body has to clear res while the platform is still installed.
    gametest::InstalledPlatform m_platform;

    ~ResourcesAudioTest() override
    {
        // The registry's output uses the platform's session.
        res = nullptr;
    }

    /** A stereo 16-bit WAV file below the bundle root holding the samples. */
    Bytes writeWav(std::string const& name, std::vector<int> const& samples)
    {
        // The samples are interleaved: with two 16-bit channels, {1, 2} is one frame of 4 bytes.
        // Only the data chunk's payload is returned, without the RIFF headers, so that it compares
        // directly with pcmOf.
        Bytes const pcm = audiotest::pcm16(samples);
        Bytes const file = audiotest::riff({audiotest::fmtChunk(2, 16, 22050), audiotest::dataChunk(pcm)});
        write(name, std::vector<char>(file.begin(), file.end()));
        return pcm;
    }

    void startOutput()
    {
        // The order matters: starting without a created output throws.
        res->createAudioOutput(STEREO_22050);
        res->startAudioOutput();
    }

    /** Every PCM byte of a clip, read as an instance would. */
    static Bytes pcmOf(audio::AudioClip& clip)
    {
        // A cursor of its own for each call keeps this reading apart from any instance that is
        // playing the clip.
        lang::Ptr<audio::AudioClipCursor> cursor = new audio::AudioClipCursor;
        Bytes all;
        std::vector<std::uint8_t> block(4096);
        // The last block may be short, so only the n bytes just delivered are appended; the rest
        // of the block still holds older data. Zero or a negative count ends the loop.
        for (int n; (n = clip.getData(block.data(), static_cast<int>(block.size()), cursor)) > 0;)
            all.insert(all.end(), block.begin(), block.begin() + n);
        return all;
    }
};

TEST_F(ResourcesAudioTest, WithoutAnOutputTheAudioOperationsSaySo)
{
    // The file exists, so the missing output is the only reason for createAudio to fail.
    writeWav("audio/a.wav", {1, 2});
    struct Case
    {
        char const* message;
        std::function<void()> call;
    } const cases[] = {
        {"Trying to create audio but no audio output has been created", [&] { res->createAudio("audio/a.wav", "a", false); }},
        {"Trying to play audio clip but no audio output has been created", [&] { res->playAudio("a", 1, false, 0); }},
        {"Trying to stop audio clip but no audio output has been created", [&] { res->stopAudio("a"); }},
        {"Trying to stop all audio clips but no audio output has been created", [&] { res->stopAllAudio(); }},
        {"Trying to start audio output but no audio output has been created", [&] { res->startAudioOutput(); }},
        {"Trying to start audio input but no audio input has been created", [&] { res->startAudioInput(); }},
    };
    for (Case const& c : cases)
        EXPECT_EQ(thrownMessage<lang::Exception>(c.call), c.message);
    // Queries and stops, unlike the calls in the table, are harmless without an output: they
    // answer null, false or nothing at all. A volume set now is not remembered, so 0 comes back
    // and not 0.5.
    EXPECT_EQ(res->getAudioClip("a"), nullptr);
    EXPECT_FALSE(res->isAudioPlaying("a"));
    EXPECT_FALSE(res->isAudioPlaying(0));
    res->setMasterVolume(0.5f);
    EXPECT_EQ(res->getMasterVolume(), 0.0f);
    res->stopAudioOutput();
    res->stopAudioInput();
}

TEST_F(ResourcesAudioTest, ClipsPlayByKey)
{
    Bytes const pcm = writeWav("audio/a.wav", {1, -1, 2, -2, 3, -3});
    startOutput();
    res->setMasterVolume(0.5f);
    EXPECT_EQ(res->getMasterVolume(), 0.5f);
    // The path is put before the file name but not before the key: "a.wav" is read from
    // audio/a.wav and stored as "a".
    res->setPath("audio");
    audio::AudioClip* clip = res->createAudio("a.wav", "a", false);
    ASSERT_EQ(res->getAudioClip("a"), clip);
    EXPECT_EQ(clip->dataSize(), static_cast<int>(pcm.size()));
    EXPECT_EQ(pcmOf(*clip), pcm);

    // An unknown key is answered with -1 and no exception; ids of playing instances start at 0.
    EXPECT_EQ(res->playAudio("b", 1, true, 0), -1);
    // The clip has three frames, about 0.14 ms at 22050 Hz, yet the checks below expect it to be
    // playing until it is stopped.
    int const id = res->playAudio("a", 1, true, 2);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(res->isAudioPlaying(id));
    EXPECT_TRUE(res->isAudioPlaying("a"));
    EXPECT_FALSE(res->isAudioPlaying("b"));
    // Stopping a key that is not stored must leave the other clips' instances alone.
    res->stopAudio("b");
    EXPECT_TRUE(res->isAudioPlaying(id));
    res->stopAudio("a");
    EXPECT_FALSE(res->isAudioPlaying(id));
    EXPECT_FALSE(res->isAudioPlaying("a"));

    // Stopping ended the instance but kept the clip, so the same key plays again.
    int const again = res->playAudio("a", 0.5f, true, 0);
    ASSERT_GE(again, 0);
    res->stopAllAudio();
    EXPECT_FALSE(res->isAudioPlaying(again));

    // Stopped, the output refuses to play.
    res->stopAudioOutput();
    // This differs from having no output at all, where playAudio throws.
    EXPECT_EQ(res->playAudio("a", 1, false, 0), -1);
}

TEST_F(ResourcesAudioTest, AClipStoredUnderTheSameKeyStopsTheOldOnesInstances)
{
    writeWav("audio/a.wav", {1, 2});
    Bytes const other = writeWav("audio/b.wav", {5, 6, 7, 8});
    startOutput();
    audio::AudioClip* first = res->createAudio("audio/a.wav", "k", false);
    int const id = res->playAudio("k", 1, true, 0);
    ASSERT_GE(id, 0);
    // The key now names another clip, so an instance of the old one could no longer be stopped by
    // key; storing the new clip ends it. From here on first is only compared, never dereferenced.
    audio::AudioClip* second = res->createAudio("audio/b.wav", "k", true);
    EXPECT_NE(second, first);
    EXPECT_FALSE(res->isAudioPlaying(id));
    EXPECT_EQ(res->getAudioClip("k"), second);
    EXPECT_EQ(pcmOf(*second), other);
}

TEST_F(ResourcesAudioTest, AnMp3DecodesIntoMemoryAsItStreams)
{
    Bytes const mp3 = audiotest::fixture("tone-stereo-22050.mp3");
    write("audio/tone.mp3", std::vector<char>(mp3.begin(), mp3.end()));
    startOutput();
    audio::AudioClip* memory = res->createAudio("audio/tone.mp3", "memory", false);
    audio::AudioClip* streamed = res->createAudio("audio/tone.mp3", "streamed", true);
    // A streamed clip reports -1 because its decoded size is not known beforehand, while the clip
    // decoded into memory knows its own.
    EXPECT_EQ(streamed->dataSize(), -1);
    Bytes const decoded = pcmOf(*streamed);
    // 13230 frames of 4 bytes, two channels of 16 bits, make 52920 bytes or 0.6 seconds.
    EXPECT_EQ(decoded.size(), 13230u * 4);
    EXPECT_EQ(memory->dataSize(), static_cast<int>(decoded.size()));
    EXPECT_EQ(memory->channels(), 2);
    EXPECT_EQ(memory->bitsPerSample(), 16);
    EXPECT_EQ(memory->sampleRate(), 22050);
    EXPECT_TRUE(pcmOf(*memory) == decoded);
}

TEST_F(ResourcesAudioTest, ReaderAndFileFailuresPassThroughAndStoreNothing)
{
    write("audio/a.ogg", {'O', 'g', 'g', 'S'});
    write("audio/broken.wav", {'R', 'I', 'F', 'F'});
    startOutput();
    EXPECT_THAT(thrownMessage<io::IOException>([&] { res->createAudio("audio/a.ogg", "a", false); }),
                ::testing::MatchesRegex("Unsupported audio file format while reading .*/audio/a\\.ogg"));
    // Streaming does not put off the failure: a broken header is reported when the clip is
    // created, not when it plays.
    EXPECT_THROW(res->createAudio("audio/broken.wav", "a", true), lang::Exception);
    EXPECT_THROW(res->createAudio("audio/missing.wav", "a", false), io::IOException);
    // All three attempts used the key "a", so this one lookup covers them.
    EXPECT_EQ(res->getAudioClip("a"), nullptr);
}

TEST_F(ResourcesAudioTest, ANewOutputReplacesTheOldAndTheClipsStay)
{
    writeWav("audio/a.wav", {1, 2});
    startOutput();
    audio::AudioOutput* first = res->getAudioOutput();
    res->createAudio("audio/a.wav", "a", false);
    ASSERT_GE(res->playAudio("a", 1, true, 0), 0);
    // The new output starts out stopped and without the old one's instances, so it needs its own
    // start before the clip plays. The stereo 22050 Hz clip is accepted by this mono 44100 Hz
    // output.
    audio::AudioOutput* second = res->createAudioOutput({1, 16, 44100});
    EXPECT_EQ(res->getAudioOutput(), second);
    EXPECT_NE(second, first);
    EXPECT_FALSE(res->isAudioPlaying("a"));
    res->startAudioOutput();
    EXPECT_GE(res->playAudio("a", 1, false, 0), 0);

    // A format the output refuses leaves none.
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { res->createAudioOutput({3, 16, 22050}); }),
              "Unsupported count of channels while creating AudioOutput");
    // The previous output is gone as well, although its replacement could not be made.
    EXPECT_EQ(res->getAudioOutput(), nullptr);

    // An input can be created and started while there is no output.
    audio::AudioInput* input = res->createAudioInput(STEREO_22050);
    EXPECT_EQ(res->getAudioInput(), input);
    res->startAudioInput();
    res->stopAudioInput();
}

TEST_F(ResourcesAudioTest, TheRegistryGoesWhileItsOutputPlays)
{
    Bytes const mp3 = audiotest::fixture("tone-stereo-22050.mp3");
    write("audio/tone.mp3", std::vector<char>(mp3.begin(), mp3.end()));
    writeWav("audio/a.wav", {1, 2, 3, 4});
    startOutput();
    res->createAudio("audio/tone.mp3", "tone", true);
    res->createAudio("audio/a.wav", "a", false);
    ASSERT_GE(res->playAudio("tone", 1, true, 0), 0);
    ASSERT_GE(res->playAudio("a", 1, true, 1), 0);
    // Both a streamed clip and one in memory are playing here. There is nothing left to assert;
    // the test passes if the release returns normally.
    res = nullptr;
}

/** Reads like an audio::AudioReader from a pattern of bytes, keeping every request. */
class PatternReader
{
public:
    // The real size and the stated one are separate so that a reader can claim too much, or claim
    // -1 for unknown.
    PatternReader(int size, int stated) : m_size(size), m_stated(stated) {}

    int dataSize() const { return m_stated; }
    int readData(void* buffer, int offset, int bytes)
    {
        // The request is recorded as asked, before it is cut to what is left; an offset at or past
        // the end yields 0 bytes.
        m_reads.push_back({offset, bytes});
        int const n = std::max(0, std::min(bytes, m_size - offset));
        // 251 does not divide the block size: the second block starts at 4096 % 251 = 80 and not
        // at 0, so a block stored in the wrong place shows up.
        for (int i = 0; i < n; ++i)
            static_cast<char*>(buffer)[i] = static_cast<char>((offset + i) % 251);
        return n;
    }
    std::vector<std::pair<int, int>> const& reads() const { return m_reads; }

private:
    int m_size;
    int m_stated;
    std::vector<std::pair<int, int>> m_reads;
};

TEST(DecodeWhole, KeepsTheBytesActuallyRead)
{
    // With an unknown size a short read marks the end: 10000 bytes come as 4096, 4096 and 1808. At
    // exactly 8192 the third read is needed to find 0 bytes. A stated size is read in one go, and
    // a stated 0 needs no read.
    struct Case
    {
        char const* what;
        int size;
        int stated;
        std::vector<std::pair<int, int>> reads;
    } const cases[] = {
        {"size unknown: blocks until one comes short", 10000, -1, {{0, 4096}, {4096, 4096}, {8192, 4096}}},
        {"size unknown, whole blocks", 8192, -1, {{0, 4096}, {4096, 4096}, {8192, 4096}}},
        {"size unknown, empty", 0, -1, {{0, 4096}}},
        {"size known: one read", 10000, 10000, {{0, 10000}}},
        {"a size that claims more than there is", 10000, 20000, {{0, 20000}}},
        {"size known, empty", 0, 0, {}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        PatternReader reader(c.size, c.stated);
        std::vector<char> const pcm = game::detail::decodeWhole(reader, 1 << 20, "clip.mp3");
        EXPECT_EQ(reader.reads(), c.reads);
        // The result is cut to what was read: 20000 stated but 10000 delivered gives 10000 bytes.
        ASSERT_EQ(pcm.size(), static_cast<size_t>(c.size));
        for (int i = 0; i < c.size; ++i)
            ASSERT_EQ(pcm[static_cast<size_t>(i)], static_cast<char>(i % 251)) << i;
    }
}

TEST(DecodeWhole, StopsAtTheLimit)
{
    // The limit is inclusive: 20000 bytes fit and 20001 do not. A stated size above the limit is
    // refused even if the real data would fit, and the unknown size of 1 << 30 must be given up
    // early, not read to its end.
    struct Case
    {
        int size;
        int stated;
        bool fits;
    } const cases[] = {
        {20000, -1, true}, {20001, -1, false}, {1 << 30, -1, false}, {20000, 20000, true}, {20000, 20001, false},
        {20000, 1 << 30, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.size << " stated " << c.stated);
        PatternReader reader(c.size, c.stated);
        if (c.fits)
        {
            EXPECT_EQ(game::detail::decodeWhole(reader, 20000, "clip.mp3").size(), static_cast<size_t>(c.size));
            continue;
        }
        EXPECT_EQ(thrownMessage<lang::Exception>([&] { game::detail::decodeWhole(reader, 20000, "clip.mp3"); }),
                  "Audio clip clip.mp3 decodes to more than 20000 bytes: stream it instead");
        // The reader was never asked to write past the limit and a block.
        for (std::pair<int, int> const& read : reader.reads())
            EXPECT_LE(read.first + read.second, 20000 + game::detail::DECODE_BLOCK_BYTES);
    }
}
} // namespace
