/*
 * Tests AudioOutput from the checks in its constructor to the buffers it hands to OpenAL. Starting
 * fills a first set of buffers on the calling thread; after that a refill thread mixes new ones as
 * the source plays them. The tests follow this through a buffer observer, which sees each buffer's
 * bytes, and through a loopback output that plays only as many frames as a test renders. Others
 * check the audio session, which outputs share, and how interruptions and restarts affect an
 * output. An observer is set before the start so that it sees the first buffers, and is declared
 * first so that it outlives the output.
 */
#include "AudioTestSupport.h"
#include "OutputFixture.h"
#include <audio/AudioInput.h>
#include <audio/AudioOutput.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cmath>
#include <chrono>
#include <limits>
#include <thread>

using namespace audiotest;

namespace
{
audio::AudioConfiguration const STEREO16 = {2, 16, 44100};
audio::AudioConfiguration const MONO16 = {1, 16, 22050};

TEST(AudioOutputConfiguration, UnsupportedFormatsAreRefusedBeforeOpenAL)
{
    struct Case
    {
        audio::AudioConfiguration config;
        // Goes into the middle of both expected messages, since AudioOutput and AudioInput refuse
        // the same formats and differ only in the name at the end.
        char const* what;
    } const cases[] = {
        {{3, 16, 44100}, "count of channels"}, {{0, 16, 44100}, "count of channels"},
        {{2, 24, 44100}, "bits per sample"},   {{1, 32, 44100}, "bits per sample"},
        {{2, 16, 44000}, "samples per second"}, {{1, 8, 0}, "samples per second"},
        // Channels are checked first, then bits, then the rate.
        {{3, 24, 1}, "count of channels"},     {{2, 7, 1}, "bits per sample"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { audio::AudioOutput output(c.config); }),
                  std::string("Unsupported ") + c.what + " while creating AudioOutput");
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { audio::AudioInput input(c.config); }),
                  std::string("Unsupported ") + c.what + " while creating AudioInput");
    }
}

// A buffer holds a fortieth of a second, rounded up to whole frames and then to a power of two.
// Mono 8-bit at 8000 is 8000 / 40 = 200 bytes and becomes 256; at 11025 it is about 276 and
// becomes 512.
TEST(AudioOutputConfiguration, BufferSizesAreQuarterTenthsRoundedToPowersOfTwo)
{
    struct Case
    {
        audio::AudioConfiguration config;
        int bytes;
    } const cases[] = {
        // 4410 bytes, 4412 in whole frames, 8192 as a power of two.
        {{2, 16, 44100}, 8192}, {{2, 16, 22050}, 4096}, {{1, 16, 22050}, 2048}, {{1, 8, 8000}, 256},
        {{1, 8, 11025}, 512},   {{2, 8, 48000}, 4096},  {{2, 16, 96000}, 16384}, {{1, 16, 12000}, 1024},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.config.channels << " x " << c.config.bitsPerSample << " at "
                                        << c.config.samplesPerSecond);
        // The size is settled by the constructor, so no start is needed to read it.
        EXPECT_EQ(audio::AudioOutputImpl(c.config).bufferSize(), c.bytes);
    }
    // Each of these rates must be accepted and really start an input, not merely pass the
    // constructor's check.
    for (int rate : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000})
    {
        audio::AudioInput input({1, 8, rate});
        EXPECT_TRUE(input.startInput());
        input.stopInput();
    }
}

typedef OutputFixture AudioOutputTest;

TEST_F(AudioOutputTest, MasterVolume)
{
    audio::AudioOutput output(STEREO16);
    // Before the first start there is neither a stored volume nor a source to ask, which -1 stands
    // for.
    EXPECT_EQ(output.getMasterVolume(), -1.0f);
    output.startOutput();
    // The source's largest gain.
    EXPECT_EQ(output.getMasterVolume(), 1.0f);
    output.setMasterVolume(0.25f);
    EXPECT_EQ(output.getMasterVolume(), 0.25f);
    output.stopOutput();

    // Stored while stopped and applied at the next start.
    audio::AudioOutputImpl impl(STEREO16);
    impl.setMasterVolume(0.5f);
    EXPECT_EQ(impl.getMasterVolume(), 0.5f);
    impl.startOutput();
    ALfloat gain = 0;
    // Asks OpenAL itself, since getMasterVolume could return the stored value without it ever
    // having reached the source.
    alGetSourcef(impl.source(), AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.5f);
    // Out of the source's range (a broken saved setting) is clamped, never an OpenAL error.
    struct Case
    {
        float volume;
        float stored;
    } const cases[] = {{-0.5f, 0.0f}, {1e9f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}, {0.75f, 0.75f}};
    for (Case const& c : cases)
    {
        impl.setMasterVolume(c.volume);
        EXPECT_EQ(impl.getMasterVolume(), c.stored) << c.volume;
        alGetSourcef(impl.source(), AL_GAIN, &gain);
        EXPECT_EQ(gain, c.stored) << c.volume;
    }
}

TEST_F(AudioOutputTest, StartAndStopDoTheirWorkOnce)
{
    // The count is shared by all outputs, so the test compares against its value on entry rather
    // than against zero.
    int const before = audio::AudioOutputImpl::startedCount();
    audio::AudioOutput output(STEREO16);
    EXPECT_FALSE(output.isStarted());
    EXPECT_EQ(session().category(), host::AudioSession::CATEGORY_SOLO_AMBIENT_SOUND);
    // The second pass repeats the call on an output already in that state: it must still succeed,
    // but the count may not move again.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(output.startOutput());
        EXPECT_TRUE(output.isStarted());
        EXPECT_EQ(audio::AudioOutputImpl::startedCount(), before + 1);
        EXPECT_TRUE(session().isActive());
        EXPECT_EQ(session().category(), host::AudioSession::CATEGORY_AMBIENT_SOUND);
    }
    for (int i = 0; i < 2; ++i)
    {
        output.stopOutput();
        EXPECT_FALSE(output.isStarted());
        EXPECT_EQ(audio::AudioOutputImpl::startedCount(), before);
        EXPECT_FALSE(session().isActive());
    }
    // And again after a stop.
    output.startOutput();
    EXPECT_TRUE(output.isStarted());
}

TEST_F(AudioOutputTest, TheSessionStaysActiveWhileAnyOutputRuns)
{
    audio::AudioOutput first(STEREO16);
    audio::AudioOutput second(MONO16);
    // The session belongs to both outputs, so the first stop must leave it active and only the
    // last one may end it.
    first.startOutput();
    second.startOutput();
    first.stopOutput();
    EXPECT_TRUE(session().isActive());
    // The one still running keeps its own context: setting its volume is no OpenAL error.
    second.setMasterVolume(0.5f);
    second.stopOutput();
    EXPECT_FALSE(session().isActive());
}

TEST_F(AudioOutputTest, InterruptionsStopAndRestartWhatWasStarted)
{
    struct Case
    {
        char const* name;
        bool startedBefore;
        bool stoppedByTheGameDuring;
        bool startedAfter;
    } const cases[] = {
        {"started", true, false, true},
        {"stopped", false, false, false},
        {"stopped by the game meanwhile", true, true, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        audio::AudioOutput output(STEREO16);
        // The output registers with the session at its first start.
        output.startOutput();
        if (!c.startedBefore)
            output.stopOutput();
        session().beginInterruption();
        // The interruption is only queued at this point, so the output is unchanged until the run
        // loop delivers it.
        EXPECT_EQ(output.isStarted(), c.startedBefore);
        runLoop();
        EXPECT_FALSE(output.isStarted());
        EXPECT_FALSE(session().isActive());
        // The output is already stopped by the interruption, yet this call still matters: it
        // cancels the restart that the end of the interruption would bring.
        if (c.stoppedByTheGameDuring)
            output.stopOutput();
        session().endInterruption();
        runLoop();
        EXPECT_EQ(output.isStarted(), c.startedAfter);
    }
    // Outputs that are gone are no longer told.
    session().beginInterruption();
    runLoop();
}

TEST_F(AudioOutputTest, BuffersHandedToOpenALAreTheContinuousMix)
{
    BufferRecorder recorder;
    audio::AudioOutputImpl output(MONO16);
    output.setBufferObserver(&recorder);
    int const bufferBytes = output.bufferSize();
    // Playing needs a started output.
    std::vector<int> samples;
    // With buffers of 2048 bytes this is 3172 samples or 6344 bytes: three full buffers and 200
    // bytes of a fourth, so the clip ends inside a buffer and the rest must be silence. Samples
    // start at 1 because the search below takes the first byte that isn't zero as the clip's
    // start.
    for (int i = 0; i < 3 * bufferBytes / 2 + 100; ++i)
        samples.push_back(i % 2000 + 1);
    lang::Ptr<audio::AudioClip> clip = memoryClip(pcm16(samples), MONO16);
    EXPECT_EQ(output.mixer().playClip(clip, 1.0f, false, 0), -1);

    output.startOutput();
    int const id = output.mixer().playClip(clip, 1.0f, false, 0);
    ASSERT_GE(id, 0);
    size_t const clipBytes = samples.size() * 2;
    // Silence up to a buffer boundary, then the clip sample for sample, then silence: wait for
    // a buffer beyond the clip's end.
    Bytes stream;
    size_t start = 0;
    // Waits for one more buffer in each pass. Until the clip is heard, start equals the stream's
    // size and the loop goes on.
    for (size_t buffers = audio::AudioOutputImpl::BUFFER_COUNT + 1;; ++buffers)
    {
        ASSERT_TRUE(recorder.waitForBuffers(buffers));
        stream = recorder.stream();
        start = 0;
        while (start < stream.size() && stream[start] == 0)
            ++start;
        if (start < stream.size() && stream.size() >= start + clipBytes + static_cast<size_t>(bufferBytes))
            break;
    }
    EXPECT_EQ(start % static_cast<size_t>(bufferBytes), 0u);
    // The start had already filled BUFFER_COUNT silent buffers before the clip was played, so the
    // clip can't appear earlier.
    EXPECT_GE(start, static_cast<size_t>(audio::AudioOutputImpl::BUFFER_COUNT * bufferBytes));
    EXPECT_EQ(Bytes(stream.begin() + static_cast<long>(start), stream.begin() + static_cast<long>(start + clipBytes)),
              pcm16(samples));
    EXPECT_EQ(Bytes(stream.begin() + static_cast<long>(start + clipBytes), stream.end()),
              Bytes(stream.size() - start - clipBytes, 0));
    EXPECT_FALSE(output.mixer().isClipPlaying(id));
}

TEST_F(AudioOutputTest, InstancesGoOnWhereTheyWereAfterARestart)
{
    BufferRecorder recorder;
    audio::AudioOutputImpl output(MONO16);
    output.setBufferObserver(&recorder);
    int const bufferSamples = output.bufferSize() / 2;
    std::vector<int> samples;
    // Forty buffers are far more than the test plays, so the clip can't run out before the second
    // stop. Values repeat only after 30000 samples, so a skipped or repeated buffer at the restart
    // shows.
    for (int i = 0; i < 40 * bufferSamples; ++i)
        samples.push_back(i % 30000 + 1);
    lang::Ptr<audio::AudioClip> clip = memoryClip(pcm16(samples), MONO16);
    output.startOutput();
    int const id = output.mixer().playClip(clip, 1.0f, false, 0);
    ASSERT_TRUE(recorder.waitForBuffers(audio::AudioOutputImpl::BUFFER_COUNT + 2));
    output.stopOutput();
    size_t const beforeRestart = recorder.buffers();
    EXPECT_TRUE(output.mixer().isClipPlaying(id));
    output.startOutput();
    ASSERT_TRUE(recorder.waitForBuffers(beforeRestart + 2));
    output.stopOutput();

    // Leaving out the silence before the clip started, the stream is the clip's start, unbroken.
    Bytes stream = recorder.stream();
    size_t start = 0;
    while (start < stream.size() && stream[start] == 0)
        ++start;
    stream.erase(stream.begin(), stream.begin() + static_cast<long>(start));
    Bytes const all = pcm16(samples);
    ASSERT_LE(stream.size(), all.size());
    EXPECT_EQ(stream, Bytes(all.begin(), all.begin() + static_cast<long>(stream.size())));
}

// Records the buffers, and makes one OpenAL error on the refill thread in its first refill.
class ErrorInTheFirstRefill : public audio::AudioOutputImpl::BufferObserver
{
public:
    BufferRecorder recorder;

    void bufferFilled(void const* data, int bytes) override
    {
        // The first buffers are filled on the main thread and must not trigger the error. Testing
        // the thread first also means that m_failed is touched only by the refill thread and needs
        // no lock.
        if (std::this_thread::get_id() != m_main && !m_failed)
        {
            m_failed = true;
            // No source has this name, so OpenAL records AL_INVALID_NAME, which is 0xa001, for the
            // calling code to find later.
            alSourcei(INVALID_SOURCE, AL_LOOPING, AL_FALSE);
        }
        recorder.bufferFilled(data, bytes);
    }

private:
    static ALuint const INVALID_SOURCE = 0x7fffffff;
    std::thread::id const m_main = std::this_thread::get_id();
    bool m_failed = false;
};

TEST_F(AudioOutputTest, TheRefillThreadReportsItsOwnOpenALErrors)
{
    ErrorInTheFirstRefill observer;
    LoopbackOutput loopback(MONO16);
    audio::AudioOutputImpl& output = loopback.impl();
    output.setBufferObserver(&observer);
    ::testing::internal::CaptureStdout();
    output.startOutput();
    // A mono 16-bit frame is two bytes, so a buffer of 2048 bytes holds 1024 frames.
    int const framesPerBuffer = output.bufferSize() / 2;
    // Two batches of two: the second begins only after the first one's errors were read.
    loopback.render(2 * framesPerBuffer);
    ASSERT_TRUE(observer.recorder.waitForBuffers(audio::AudioOutputImpl::BUFFER_COUNT + 2));
    loopback.render(2 * framesPerBuffer);
    // One buffer of the second batch is enough, as it proves that the first batch was finished.
    ASSERT_TRUE(observer.recorder.waitForBuffers(audio::AudioOutputImpl::BUFFER_COUNT + 3));
    // Left to the main thread, the error would fail the checked calls of the stop.
    output.stopOutput();
    // Comparing the whole output also proves that the error was reported once and that nothing
    // else was printed.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "AudioOutput: OpenAL error 0xa001 while refilling\n");
}

TEST_F(AudioOutputTest, RefillsInBatchesAndRestartsASourceThatRanDry)
{
    BufferRecorder recorder;
    LoopbackOutput loopback(MONO16);
    audio::AudioOutputImpl& output = loopback.impl();
    output.setBufferObserver(&recorder);
    output.startOutput();
    int const framesPerBuffer = output.bufferSize() / 2;
    ASSERT_EQ(recorder.buffers(), size_t(audio::AudioOutputImpl::BUFFER_COUNT));

    // Two buffers played: the thread fills those two.
    loopback.render(2 * framesPerBuffer);
    ASSERT_TRUE(recorder.waitForBuffers(audio::AudioOutputImpl::BUFFER_COUNT + 2));
    // All six played: the source runs dry and stops (unless the thread was quick enough to
    // refill some meanwhile); the thread refills it and plays it again.
    loopback.render(audio::AudioOutputImpl::BUFFER_COUNT * framesPerBuffer);
    // The deadline turns a source that never restarts into a failed check instead of a hang.
    auto const giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    ALint state = 0;
    ALint processed = 0;
    do
    {
        std::this_thread::yield();
        alGetSourcei(output.source(), AL_SOURCE_STATE, &state);
        alGetSourcei(output.source(), AL_BUFFERS_PROCESSED, &processed);
    } while ((state != AL_PLAYING || processed >= 2) && std::chrono::steady_clock::now() < giveUp);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_GT(recorder.buffers(), size_t(audio::AudioOutputImpl::BUFFER_COUNT + 2));
    output.stopOutput();
}
} // namespace
