/*
 * Runs the same listener against a real AudioOutput, where the result is read from isClipPlaying()
 * instead of from recorded calls. The fixture installs a platform before it creates the output and
 * takes it away after the output is released. The tests follow a sound's id, which stays the same,
 * to its current instance, which changes when a looping sound restarts.
 */
#include <SpatialSoundListener.h>
#include <audio/AudioClip.h>
#include <audio/AudioOutput.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

namespace
{
audio::AudioConfiguration const STEREO16 = {2, 16, 44100};

/** The positional sounds on the engine's own output, on openal-soft's null backend. */
class SpatialSoundOutputTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::Platform> m_platform;
    lang::Ptr<audio::AudioOutput> m_output;
    lang::Ptr<audio::AudioClip> m_clip;
    SpatialSoundListener m_listener;

    SpatialSoundOutputTest()
    {
        host::Settings settings;
        settings.stateFolder = m_dir.file("state");
        settings.documentsFolder = m_dir.file("Documents");
        m_platform = new host::Platform(settings, new host::VirtualClock(1000000));
        host::Platform::install(m_platform);
        m_output = new audio::AudioOutput(STEREO16);
        // 4410 frames of two channels, a tenth of a second at 44100 Hz; the byte length is again
        // twice the sample count.
        std::vector<std::int16_t> const samples(2 * 4410, 100);
        m_clip = new audio::AudioClip(m_output, samples.data(), static_cast<int>(samples.size() * 2), STEREO16);
    }
    // Members are destroyed after this body has run, so the sounds and the output are let go here
    // by hand, before the platform is uninstalled.
    ~SpatialSoundOutputTest() override
    {
        m_listener.stopAllSounds();
        m_output = nullptr;
        host::Platform::install(nullptr);
    }

    // The id must name a sound the listener still has, since the emitter is used without a null
    // check.
    int instanceOf(int id) { return m_listener.getEmitter(id)->instanceId(); }
};

TEST_F(SpatialSoundOutputTest, ALoopingSoundLeavesTheMixOutOfRangeAndComesBackInRange)
{
    m_output->startOutput();
    int const id = m_listener.playSpatialSound(m_output, m_clip, math::float2(0, 40), 100, 1, true, 3);
    int const first = instanceOf(id);
    // -1 would mean that the output started nothing, and the checks on this instance would then be
    // meaningless.
    ASSERT_NE(first, -1);
    EXPECT_TRUE(m_output->isClipPlaying(first));
    m_listener.setEarPosition(math::float2(0, 500));
    m_listener.update(0);
    EXPECT_FALSE(m_output->isClipPlaying(first));
    m_listener.setEarPosition(math::float2(0, 0));
    m_listener.update(0);
    int const second = instanceOf(id);
    EXPECT_NE(second, first);
    EXPECT_TRUE(m_output->isClipPlaying(second));
    m_listener.stopSpatialsound(static_cast<unsigned>(id));
    EXPECT_FALSE(m_output->isClipPlaying(second));
}

// Starting the output later revives the looping sound at the next refresh, but the one-shot has
// been dropped by then.
TEST_F(SpatialSoundOutputTest, SoundsOnAStoppedOutputDoNotPlayAndOneShotsAreDropped)
{
    int const once = m_listener.playSpatialSound(m_output, m_clip, math::float2(), 100, 1, false, 0);
    int const looping = m_listener.playSpatialSound(m_output, m_clip, math::float2(), 100, 1, true, 0);
    EXPECT_EQ(instanceOf(once), -1);
    m_listener.refresh();
    EXPECT_EQ(m_listener.getEmitter(once), nullptr);
    m_output->startOutput();
    m_listener.refresh();
    EXPECT_TRUE(m_output->isClipPlaying(instanceOf(looping)));
}

TEST_F(SpatialSoundOutputTest, SoundsKeepTheOutputTheyPlayOn)
{
    m_output->startOutput();
    int const id = m_listener.playSpatialSound(m_output, m_clip, math::float2(), 100, 1, true, 0);
    // A plain pointer holds no reference, so the query after m_output is cleared works only while
    // the playing sound keeps the output alive. It must not be used after stopAllSounds().
    audio::AudioOutput* const output = m_output;
    m_output = nullptr;
    EXPECT_TRUE(output->isClipPlaying(instanceOf(id)));
    m_listener.stopAllSounds();
}
} // namespace
