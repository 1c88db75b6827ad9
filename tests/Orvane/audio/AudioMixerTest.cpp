/*
 * Plays clips of known samples on an AudioMixer without an output device and compares the mixed
 * buffers with values worked out by hand. The helpers turn sample values into clips and mix one
 * buffer of a given length. A test starts the mixer, plays clips, mixes, then asks what is still
 * playing. A clip that runs out ends only at a later mix that reads nothing from it, so tests that
 * expect an end mix once more. Near the end come the thread that destroys a clip and a clip whose
 * reads throw.
 */
#include "AudioTestSupport.h"
#include <audio/AudioMixer.h>
#include <io/IOException.h>
#include <lang/throwError.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

using namespace audiotest;

namespace
{
audio::AudioConfiguration const MONO16 = {1, 16, 22050};
audio::AudioConfiguration const STEREO16 = {2, 16, 22050};
audio::AudioConfiguration const MONO8 = {1, 8, 22050};

std::vector<int> mix16(audio::AudioMixer& mixer, audio::AudioConfiguration const& config, int samples)
{
    // The filler shows up in the result if the mixer adds to the buffer or leaves part of it
    // unwritten instead of setting each sample.
    std::vector<std::int16_t> out(static_cast<size_t>(samples), 0x5555);
    mixer.mixUnlimited16(config, out.data(), static_cast<unsigned>(samples * 2));
    return std::vector<int>(out.begin(), out.end());
}

std::vector<int> mix8(audio::AudioMixer& mixer, int samples)
{
    // Silence is 128 in unsigned 8-bit samples, so this filler can't be mistaken for it.
    std::vector<std::uint8_t> out(static_cast<size_t>(samples), 0x55);
    mixer.mixUnlimited8(MONO8, out.data(), static_cast<unsigned>(samples));
    return std::vector<int>(out.begin(), out.end());
}

lang::Ptr<audio::AudioClip> clip16(std::vector<int> const& samples, audio::AudioConfiguration const& config = MONO16)
{
    return memoryClip(pcm16(samples), config);
}

lang::Ptr<audio::AudioClip> clip8(std::vector<int> const& samples)
{
    Bytes bytes;
    for (int s : samples)
        bytes.push_back(static_cast<std::uint8_t>(s));
    return memoryClip(bytes, MONO8);
}

struct StartedMixer : audio::AudioMixer
{
    // playClip returns -1 on a mixer that isn't started.
    StartedMixer() { start(); }
};

float const NaN = std::numeric_limits<float>::quiet_NaN();

TEST(AudioMixer, SixteenBitSamplesAreExact)
{
    // Both ends of the 16-bit range show clamping, and -1 and 1 show the direction of rounding:
    // halved, -1 stays -1 but 1 becomes 0.
    std::vector<int> const samples = {1000, -1000, 32767, -32768, -1, 1};
    struct Case
    {
        char const* name;
        std::vector<float> volumes;
        float trackVolume;
        std::vector<int> expected;
    } const cases[] = {
        {"unity", {1.0f}, 1.0f, samples},
        // The shift rounds towards minus infinity.
        {"half", {0.5f}, 1.0f, {500, -500, 16383, -16384, -1, 0}},
        {"half by the track", {1.0f}, 0.5f, {500, -500, 16383, -16384, -1, 0}},
        {"two at full scale clamp", {1.0f, 1.0f}, 1.0f, {2000, -2000, 32767, -32768, -2, 2}},
        {"below one step is silent", {1.0f / 5000}, 1.0f, {0, 0, 0, 0, 0, 0}},
        {"negative is silent", {-1.0f}, 1.0f, {0, 0, 0, 0, 0, 0}},
        {"not a number is silent", {NaN}, 1.0f, {0, 0, 0, 0, 0, 0}},
        // Amplification stops at 16 times: no product wraps to noise.
        {"huge", {1e9f}, 1.0f, {16000, -16000, 32767, -32768, -16, 16}},
        {"infinite", {std::numeric_limits<float>::infinity()}, 1.0f, {16000, -16000, 32767, -32768, -16, 16}},
    };
    // A volume below one step counts as zero before it meets the samples. With 1/5000 applied
    // directly, 32767 would still give 6 and -1 would round down to -1, yet both are expected as
    // 0.
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartedMixer mixer;
        mixer.setTrackVolume(c.trackVolume, 0);
        lang::Ptr<audio::AudioClip> clip = clip16(samples);
        for (float volume : c.volumes)
            ASSERT_GE(mixer.playClip(clip, volume, false, 0), 0);
        EXPECT_EQ(mix16(mixer, MONO16, 6), c.expected);
        // Silent or not, every instance read on.
        EXPECT_EQ(mix16(mixer, MONO16, 6), std::vector<int>(6, 0));
        EXPECT_FALSE(mixer.isClipPlaying(clip));
    }
}

TEST(AudioMixer, ManyLoudInstancesStillClampInsteadOfOverflowing)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> clip = clip16({32767, -32768, 100});
    // The first sample sums to 5000 * 16 * 32767 = 2621360000, more than the 2147483647 a signed
    // 32-bit sum can hold. Wrapped, it would turn negative and clamp to the wrong end.
    for (int i = 0; i < 5000; ++i)
        mixer.playClip(clip, 16.0f, false, 0);
    EXPECT_EQ(mix16(mixer, MONO16, 3), (std::vector<int>{32767, -32768, 32767}));
}

TEST(AudioMixer, EightBitSamplesAreCentredAndClamped)
{
    // Samples are scaled by their distance from 128. At half volume 255 is 127 above it, 63.5
    // rounds down to 63 and the result is 191; 127 is one below, -0.5 rounds down to -1 and it
    // stays 127. Two clips at 160 add 32 each and give 192.
    struct Case
    {
        char const* name;
        std::vector<float> volumes;
        std::vector<int> samples;
        std::vector<int> expected;
    } const cases[] = {
        {"unity", {1.0f}, {128, 255, 0, 129}, {128, 255, 0, 129}},
        {"half", {0.5f}, {128, 255, 0, 129, 127}, {128, 191, 64, 128, 127}},
        {"two clamp", {1.0f, 1.0f}, {128, 255, 0, 160}, {128, 255, 0, 192}},
        {"silent", {0.001f}, {255, 0}, {128, 128}},
        {"huge", {1e9f}, {129, 127, 255}, {144, 112, 255}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        StartedMixer mixer;
        lang::Ptr<audio::AudioClip> clip = clip8(c.samples);
        for (float volume : c.volumes)
            mixer.playClip(clip, volume, false, 0);
        EXPECT_EQ(mix8(mixer, static_cast<int>(c.samples.size())), c.expected);
        EXPECT_EQ(mix8(mixer, 2), (std::vector<int>{128, 128}));
    }
}

TEST(AudioMixer, MonoClipPlaysOnBothChannelsAtItsOwnSpeed)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> mono = clip16({100, -200, 300, -400, 500});
    lang::Ptr<audio::AudioClip> stereo = clip16({1, 2, 3, 4, 5, 6, 7, 8}, STEREO16);
    mixer.playClip(mono, 1.0f, false, 0);
    mixer.playClip(stereo, 1.0f, false, 1);
    // Six samples are three stereo frames, and the mono clip gives one sample to each frame: 100 +
    // 1 and 100 + 2, then -200 + 3 and -200 + 4.
    EXPECT_EQ(mix16(mixer, STEREO16, 6), (std::vector<int>{101, 102, -197, -196, 305, 306}));
    // The stereo clip has one frame left and the mono clip two, so 500 stands alone on both
    // channels before the silence.
    EXPECT_EQ(mix16(mixer, STEREO16, 6), (std::vector<int>{-393, -392, 500, 500, 0, 0}));
}

TEST(AudioMixer, LimitsAndIds)
{
    StartedMixer mixer;
    // The game's limits.
    mixer.setClipCountLimit(1, 4);
    mixer.setClipCountLimit(2, 6);
    mixer.setClipCountLimit(3, 3);
    lang::Ptr<audio::AudioClip> shortClip = clip16({1, 2});
    lang::Ptr<audio::AudioClip> longClip = clip16(std::vector<int>(100, 7));
    // Ids come from one counter shared by all tracks, starting at 0.
    EXPECT_EQ(mixer.playClip(shortClip, 1.0f, false, 1), 0);
    for (int id = 1; id < 4; ++id)
        EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 1), id);
    EXPECT_EQ(mixer.getPlayingClipCount(1), 4);
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 1), -1);
    // Other tracks have limits of their own; track 0 has none.
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(mixer.playClip(longClip, 1.0f, false, 3), 0);
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 3), -1);
    for (int i = 0; i < 20; ++i)
        EXPECT_GE(mixer.playClip(longClip, 1.0f, false, 0), 0);

    // The short clip runs out in the first mix and ends at the second.
    mix16(mixer, MONO16, 4);
    EXPECT_EQ(mixer.getPlayingClipCount(1), 4);
    mix16(mixer, MONO16, 4);
    EXPECT_EQ(mixer.getPlayingClipCount(1), 3);
    // Refusals took no id.
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 1), 27);

    // A stopped mixer refuses without taking an id either.
    mixer.stop();
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 0), -1);
    mixer.start();
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 0), 28);
    // Any negative limit is none.
    mixer.setClipCountLimit(1, -5);
    EXPECT_GE(mixer.playClip(longClip, 1.0f, false, 1), 0);
    mixer.setClipCountLimit(1, 0);
    EXPECT_EQ(mixer.playClip(longClip, 1.0f, false, 1), -1);
}

TEST(AudioMixer, TracksOutOfBoundsChangeNothing)
{
    StartedMixer mixer;
    // Track 7 gets a volume other than the default, so a call for track 8 that was pulled back
    // into range would show.
    mixer.setTrackVolume(0.5f, 7);
    lang::Ptr<audio::AudioClip> clip = clip16({1});
    std::function<void(audio::AudioMixer&, int)> const operations[] = {
        [&](audio::AudioMixer& m, int track) { m.playClip(clip, 1.0f, false, track); },
        [](audio::AudioMixer& m, int track) { m.getPlayingClipCount(track); },
        [](audio::AudioMixer& m, int track) { m.setTrackVolume(0.25f, track); },
        [](audio::AudioMixer& m, int track) { m.getTrackVolume(track); },
        [](audio::AudioMixer& m, int track) { m.setClipCountLimit(track, 0); },
    };
    for (int track : {8, -1, 1000})
    {
        for (auto const& operation : operations)
            EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { operation(mixer, track); }),
                      "Track " + std::to_string(track) + " out of bounds! Range [0-7]");
    }
    EXPECT_FALSE(mixer.isClipPlaying(clip));
    EXPECT_EQ(mixer.getTrackVolume(7), 0.5f);
    // Id 0 proves that the refused playClip calls used up no id, and being accepted proves that no
    // limit of 0 reached track 7.
    EXPECT_EQ(mixer.playClip(clip, 1.0f, false, 7), 0);
}

TEST(AudioMixer, TrackVolumesAreClamped)
{
    struct Case
    {
        float volume;
        float stored;
    } const cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {NaN, 0.0f}, {1.0f, 1.0f}};
    audio::AudioMixer mixer;
    EXPECT_EQ(mixer.getTrackVolume(3), 1.0f);
    for (Case const& c : cases)
    {
        // NaN has to become 0.0, since a stored NaN would spread into each product it is used in.
        mixer.setTrackVolume(c.volume, 3);
        EXPECT_EQ(mixer.getTrackVolume(3), c.stored) << c.volume;
    }
}

TEST(AudioMixer, StopsAndVolumesByClipAndId)
{
    StartedMixer mixer;
    lang::Ptr<audio::AudioClip> a = clip16(std::vector<int>(8, 1000));
    lang::Ptr<audio::AudioClip> b = clip16(std::vector<int>(8, 100));
    int const a1 = mixer.playClip(a, 1.0f, false, 0);
    int const a2 = mixer.playClip(a, 1.0f, false, 1);
    int const b1 = mixer.playClip(b, 1.0f, true, 2);
    // Stopped before the first mix: never heard, and no longer playing at once.
    mixer.stopClip(a1);
    EXPECT_FALSE(mixer.isClipPlaying(a1));
    EXPECT_TRUE(mixer.isClipPlaying(a2));
    EXPECT_TRUE(mixer.isClipPlaying(a));
    mixer.setClipVolume(b1, 0.5f);
    // Unknown ids are ignored.
    mixer.stopClip(999);
    mixer.setClipVolume(999, 0.0f);
    EXPECT_FALSE(mixer.isClipPlaying(999));
    // 1000 from a2 plus 100 * 0.5 from b1; with a1 still heard it would be 2050.
    EXPECT_EQ(mix16(mixer, MONO16, 2), (std::vector<int>{1050, 1050}));

    mixer.stopClip(a);
    EXPECT_FALSE(mixer.isClipPlaying(a));
    EXPECT_TRUE(mixer.isClipPlaying(b));
    EXPECT_EQ(mix16(mixer, MONO16, 2), (std::vector<int>{50, 50}));
    mixer.stopClips();
    EXPECT_FALSE(mixer.isClipPlaying(b1));
    EXPECT_EQ(mix16(mixer, MONO16, 2), (std::vector<int>{0, 0}));
    for (int track = 0; track < audio::AudioMixer::TRACK_COUNT; ++track)
        EXPECT_EQ(mixer.getPlayingClipCount(track), 0);
}

TEST(AudioMixer, InstancesEndWhenTheirClipRunsOut)
{
    struct Case
    {
        int clipSamples;
        // Counts the mixes after which the instance still plays; one more ends it. Six samples in
        // buffers of four are read as 4, 2 and 0, so two mixes leave it playing and the third ends
        // it.
        int mixesPlaying;
    } const cases[] = {
        // A clip of exactly one buffer is still playing after it; the next read of nothing ends it.
        {4, 1},
        {6, 2},
        {1, 1},
        {0, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.clipSamples);
        StartedMixer mixer;
        int const id = mixer.playClip(clip16(std::vector<int>(static_cast<size_t>(c.clipSamples), 9)), 1.0f, false, 0);
        int mixes = 0;
        while (mixer.isClipPlaying(id))
        {
            mix16(mixer, MONO16, 4);
            ++mixes;
            // The longest case takes three mixes, so an instance that never ends fails here
            // instead of looping forever.
            ASSERT_LE(mixes, 4);
        }
        EXPECT_EQ(mixes, c.mixesPlaying + 1);
    }
}

// Notes the thread that destroys it.
class WatchedClip : public audio::AudioClip
{
public:
    // The temporary samples live only until the base constructor returns, so this relies on the
    // clip keeping its own copy.
    WatchedClip(std::thread::id* destroyedOn)
        : audio::AudioClip(nullptr, pcm16({5, 5}).data(), 4, MONO16), m_destroyedOn(destroyedOn)
    {
    }
    ~WatchedClip() override { *m_destroyedOn = std::this_thread::get_id(); }

private:
    std::thread::id* m_destroyedOn;
};

TEST(AudioMixer, TheMixThreadNeverReleasesAClipLast)
{
    // Declared before the mixer so that it outlives it: the clip's destructor writes here, at the
    // latest when the mixer goes.
    std::thread::id destroyedOn;
    StartedMixer mixer;
    int const id = mixer.playClip(new WatchedClip(&destroyedOn), 1.0f, false, 0);
    // The mixer holds the only reference now; the mixes run on a thread of their own.
    std::thread refill([&] {
        // The first mix reads both samples, the second reads nothing and ends the instance, and
        // the third runs with it already retired.
        for (int i = 0; i < 3; ++i)
            mix16(mixer, MONO16, 4);
    });
    refill.join();
    EXPECT_EQ(destroyedOn, std::thread::id());
    // The main thread's next call releases what the mix retired.
    EXPECT_FALSE(mixer.isClipPlaying(id));
    EXPECT_EQ(destroyedOn, std::this_thread::get_id());
}

class FailingClip : public audio::AudioClip
{
public:
    FailingClip() : audio::AudioClip(nullptr, nullptr, 0, MONO16) {}
    int getData(void*, int, audio::AudioClipCursor*) override
    {
        lang::throwError(io::IOException(lang::Format("disk gone")));
    }
};

TEST(AudioMixer, AClipThatFailsToReadStopsAndTheOthersPlayOn)
{
    StartedMixer mixer;
    int const failing = mixer.playClip(new FailingClip, 1.0f, true, 0);
    int const good = mixer.playClip(clip16({10, 20}), 1.0f, false, 0);
    // The exception must not leave the mix, and the failing instance must add nothing to 10 and
    // 20.
    EXPECT_EQ(mix16(mixer, MONO16, 2), (std::vector<int>{10, 20}));
    EXPECT_FALSE(mixer.isClipPlaying(failing));
    EXPECT_TRUE(mixer.isClipPlaying(good));
}
} // namespace
