/*
 * Checks the calls that a SpatialSoundEmitter makes on its audio output, using a player that
 * records them and hands out instance ids from 100 upwards. A new distance or listener factor
 * takes effect only when refreshVolume is called, so the tests set values, refresh, and compare
 * the recorded calls. Looping sounds stop out of range and start a new instance on return, while
 * one-shot sounds keep their single instance until it ends.
 */
#include "RecordingAudioPlayer.h"
#include <SpatialSoundEmitter.h>
#include <audio/AudioClip.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <limits>
#include <vector>

namespace
{
typedef RecordingAudioPlayer Output;
typedef std::vector<Output::Call> Calls;

lang::Ptr<audio::AudioClip> silentClip()
{
    // 64 samples of two bytes each; the clip takes its size in bytes, here 128.
    std::vector<std::int16_t> const samples(64, 0);
    audio::AudioConfiguration const config = {1, 16, 22050};
    return new audio::AudioClip(nullptr, samples.data(), static_cast<int>(samples.size() * 2), config);
}

class SpatialSoundEmitterTest : public ::testing::Test
{
protected:
    lang::Ptr<Output> m_output = new Output;
    lang::Ptr<audio::AudioClip> m_clip = silentClip();

    // The distance is passed separately and is not worked out from the position (3, 4). With the
    // default volume of 0.5, a distance of 50 and a radius of 100 give 0.5 * (1 - 50 / 100) =
    // 0.25. The final 2 comes back in the recorded play calls.
    lang::Ptr<SpatialSoundEmitter> emitter(float distance, float radius, bool looping, float volume = 0.5f)
    {
        return new SpatialSoundEmitter(m_output, m_clip, math::float2(3, 4), distance, volume, 1.0f, radius, looping,
                                       2);
    }
};

float const NaN = std::numeric_limits<float>::quiet_NaN();
float const INF = std::numeric_limits<float>::infinity();

TEST_F(SpatialSoundEmitterTest, VolumeFallsLinearlyToTheRadius)
{
    // The expected volume is volume * listenerFactor * (1 - distance / radius), never below zero:
    // 0.8 * 0.5 * (1 - 25 / 100) = 0.3. An infinite radius means no falloff, but infinity over
    // infinity is NaN and must come out as silence.
    struct Case
    {
        float distance;
        float radius;
        float volume;
        float listenerFactor;
        float expected;
    } const cases[] = {
        {25, 100, 0.8f, 1, 0.6f},  {0, 100, 0.8f, 1, 0.8f},  {100, 100, 0.8f, 1, 0},  {250, 100, 0.8f, 1, 0},
        {50, 100, 1, 1, 0.5f},     {25, 100, 0.8f, 0.5f, 0.3f}, {99, 100, 1, 1, 0.01f}, {10, INF, 0.7f, 1, 0.7f},
        // Without a radius only the ear's own position hears the sound, and no NaN reaches the output.
        {0, 0, 0.8f, 1, 0.8f},     {5, 0, 0.8f, 1, 0},       {0, -10, 0.8f, 1, 0.8f}, {3, -10, 0.8f, 1, 0},
        {NaN, 100, 0.8f, 1, 0},    {25, NaN, 0.8f, 1, 0},    {INF, 100, 1, 1, 0},     {INF, INF, 1, 1, 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "distance " << c.distance << ", radius " << c.radius << ", volume "
                                        << c.volume << ", factor " << c.listenerFactor);
        // At the start...
        m_output->clearCalls();
        // A one-shot sound is used because it plays even at volume 0; a looping one out of range
        // would make no call to inspect.
        lang::Ptr<SpatialSoundEmitter> once = new SpatialSoundEmitter(
            m_output, m_clip, math::float2(), c.distance, c.volume, c.listenerFactor, c.radius, false, 0);
        ASSERT_EQ(m_output->calls().size(), 1u);
        EXPECT_NEAR(m_output->calls()[0].volume, c.expected, 1e-6f);
        // ... and at a refresh, for a sound that moved there.
        lang::Ptr<SpatialSoundEmitter> moved = new SpatialSoundEmitter(
            m_output, m_clip, math::float2(), 0, c.volume, c.listenerFactor, c.radius, false, 0);
        moved->setDistance(c.distance);
        // Drops the play call from the start at distance 0, so only the refresh is counted.
        m_output->clearCalls();
        moved->refreshVolume();
        ASSERT_EQ(m_output->calls().size(), 1u);
        EXPECT_EQ(m_output->calls()[0].what, "volume");
        EXPECT_NEAR(m_output->calls()[0].volume, c.expected, 1e-6f);
    }
}

TEST_F(SpatialSoundEmitterTest, TheListenerFactorCountsFromItsNextRefresh)
{
    lang::Ptr<SpatialSoundEmitter> sound = emitter(50, 100, true);
    sound->setListenerFactor(0.5f);
    sound->refreshVolume();
    // Setting the factor makes no call by itself; the refresh then halves 0.25 to 0.125.
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(100, 0.25f, true, 2, m_clip), Output::volume(100, 0.125f)}));
}

TEST_F(SpatialSoundEmitterTest, ALoopingSoundGivesUpItsInstanceOutOfRangeAndStartsANewOneBackInRange)
{
    lang::Ptr<SpatialSoundEmitter> sound = emitter(50, 100, true);
    EXPECT_EQ(sound->instanceId(), 100);
    // A distance equal to the radius already gives volume 0 and counts as out of range.
    sound->setDistance(100);
    sound->refreshVolume();
    EXPECT_EQ(sound->instanceId(), -1);
    // A looping sound without an instance is still valid, because it can start again.
    EXPECT_TRUE(sound->isValid());
    // Moving further away while already stopped must not make a second stop call.
    sound->setDistance(300);
    sound->refreshVolume();
    sound->setDistance(0);
    sound->refreshVolume();
    EXPECT_EQ(sound->instanceId(), 101);
    sound->setDistance(50);
    sound->refreshVolume();
    // Back in range it starts with the volume of its current distance, 0.5 at 0, and only later
    // refreshes set the volume.
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(100, 0.25f, true, 2, m_clip), Output::stop(100),
                                        Output::play(101, 0.5f, true, 2, m_clip), Output::volume(101, 0.25f)}));
}

TEST_F(SpatialSoundEmitterTest, ALoopingSoundWhoseInstanceEndedStartsAgainInRange)
{
    // The output ends instances by itself when it drops them, for instance when it is stopped.
    lang::Ptr<SpatialSoundEmitter> sound = emitter(50, 100, true);
    m_output->finish(100);
    sound->refreshVolume();
    EXPECT_EQ(sound->instanceId(), 101);
    m_output->finish(101);
    // The instance has already ended when the sound leaves the range, so the id is cleared without
    // a stop call.
    sound->setDistance(150);
    sound->refreshVolume();
    EXPECT_EQ(sound->instanceId(), -1);
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(100, 0.25f, true, 2, m_clip), Output::play(101, 0.25f, true, 2, m_clip)}));
}

TEST_F(SpatialSoundEmitterTest, ALoopingSoundTheOutputRefusesTriesAgainAtEachRefreshInRange)
{
    m_output->setRefusing(true);
    lang::Ptr<SpatialSoundEmitter> sound = emitter(50, 100, true);
    // For a looping sound a refusal is not final, unlike for a one-shot sound.
    EXPECT_TRUE(sound->isValid());
    sound->refreshVolume();
    // Out of range no attempt is made, so the calls show two refused plays and not three.
    sound->setDistance(200);
    sound->refreshVolume();
    m_output->setRefusing(false);
    sound->setDistance(0);
    sound->refreshVolume();
    // Refused attempts use up no id.
    EXPECT_EQ(sound->instanceId(), 100);
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(-1, 0.25f, true, 2, m_clip), Output::play(-1, 0.25f, true, 2, m_clip),
                                        Output::play(100, 0.5f, true, 2, m_clip)}));
}

TEST_F(SpatialSoundEmitterTest, AOneShotSoundOutOfRangePlaysSilentlyToItsEnd)
{
    // 120 lies beyond the radius of 100, yet the sound starts at volume 0, so it can become
    // audible when the listener comes closer before it ends.
    lang::Ptr<SpatialSoundEmitter> sound = emitter(120, 100, false);
    EXPECT_TRUE(sound->isValid());
    sound->refreshVolume();
    sound->setDistance(50);
    sound->refreshVolume();
    m_output->finish(100);
    EXPECT_FALSE(sound->isValid());
    // Once ended it neither comes back nor sets a volume.
    sound->setDistance(0);
    sound->refreshVolume();
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(100, 0, false, 2, m_clip), Output::volume(100, 0),
                                        Output::volume(100, 0.25f)}));
}

TEST_F(SpatialSoundEmitterTest, AOneShotSoundTheOutputRefusesIsNotValid)
{
    m_output->setRefusing(true);
    lang::Ptr<SpatialSoundEmitter> sound = emitter(0, 100, false);
    EXPECT_FALSE(sound->isValid());
    m_output->setRefusing(false);
    // A refused one-shot sound is over: even with the output willing again, a refresh makes no new
    // attempt.
    sound->refreshVolume();
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(-1, 0.5f, false, 2, m_clip)}));
}

TEST_F(SpatialSoundEmitterTest, DestructionStopsTheInstanceItPlays)
{
    // The returned pointer is dropped at the end of the statement, which destroys the emitter and
    // stops instance 100.
    emitter(0, 100, false);
    lang::Ptr<SpatialSoundEmitter> outOfRange = emitter(0, 100, true);
    outOfRange->setDistance(500);
    outOfRange->refreshVolume();
    // Instance 101 was stopped by the refresh, so destruction adds no second stop.
    outOfRange = nullptr;
    m_output->setRefusing(true);
    // With no instance started, destruction has nothing to stop.
    emitter(0, 100, true);
    EXPECT_EQ(m_output->calls(), (Calls{Output::play(100, 0.5f, false, 2, m_clip), Output::stop(100),
                                        Output::play(101, 0.5f, true, 2, m_clip), Output::stop(101),
                                        Output::play(-1, 0.5f, true, 2, m_clip)}));
}

TEST_F(SpatialSoundEmitterTest, TheSoundKeepsItsOutputAndClip)
{
    lang::Ptr<SpatialSoundEmitter> sound = emitter(0, 100, true);
    // Plain pointers add no reference, so the counts below show only the emitter's own. They stay
    // usable only while the emitter lives.
    Output* const output = m_output;
    audio::AudioClip* const clip = m_clip;
    m_output = nullptr;
    m_clip = nullptr;
    EXPECT_EQ(output->references(), 1);
    EXPECT_EQ(clip->references(), 1);
    EXPECT_TRUE(output->playing(100));
    sound->setDistance(500);
    sound->refreshVolume();
    EXPECT_FALSE(output->playing(100));
}
} // namespace
