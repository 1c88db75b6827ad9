/*
 * Checks how the listener turns positions into playback calls by letting it play on an output that
 * records each call and makes no sound. The fixture starts sounds through play(), the tests move
 * the ear or an emitter and call refresh() or update(), and then they compare the recorded calls
 * in exact order. Two kinds of number run side by side: the listener's sound ids count from 0,
 * while the output's instance ids count from 100. With radius 100 and volume 0.5, the expected
 * volume is 0.5 * (1 - distance / 100), and 0 beyond the radius.
 */
#include "RecordingAudioPlayer.h"
#include <SpatialSoundListener.h>
#include <audio/AudioClip.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <vector>

namespace
{
typedef RecordingAudioPlayer Output;
typedef std::vector<Output::Call> Calls;

class SpatialSoundListenerTest : public ::testing::Test
{
protected:
    lang::Ptr<Output> m_output = new Output;
    lang::Ptr<audio::AudioClip> m_clip;
    lang::Ptr<SpatialSoundListener> m_listener = new SpatialSoundListener;

    SpatialSoundListenerTest()
    {
        // The clip's length is given in bytes, so 64 samples of two bytes each make 128.
        std::vector<std::int16_t> const samples(64, 0);
        audio::AudioConfiguration const config = {1, 16, 22050};
        m_clip = new audio::AudioClip(nullptr, samples.data(), static_cast<int>(samples.size() * 2), config);
    }

    /** A sound of radius 100 and volume 0.5 on track 1. */
    int play(float x, float y, bool looping) { return m_listener->playSpatialSound(m_output, m_clip, math::float2(x, y), 100, 0.5f, looping, 1); }
    // Carries the same track and clip that play() passes, so comparing calls also checks that both
    // reach the output.
    Output::Call started(int instance, float volume, bool looping) { return Output::play(instance, volume, looping, 1, m_clip); }
};

// Neither stopping one sound nor stopping all of them resets the counter, so an old id finds no
// emitter instead of a newer sound.
TEST_F(SpatialSoundListenerTest, IdsCountUpAndAreNeverReused)
{
    EXPECT_EQ(play(0, 0, false), 0);
    EXPECT_EQ(play(0, 0, true), 1);
    m_listener->stopSpatialsound(0);
    m_listener->stopSpatialsound(1);
    EXPECT_EQ(play(0, 0, false), 2);
    m_listener->stopAllSounds();
    EXPECT_EQ(play(0, 0, true), 3);
    EXPECT_EQ(m_listener->getEmitter(0), nullptr);
    EXPECT_NE(m_listener->getEmitter(3), nullptr);
}

TEST_F(SpatialSoundListenerTest, StoppingRemovesTheSoundAndStopsItsInstance)
{
    play(0, 0, false);
    play(0, 0, true);
    play(0, 0, true);
    m_output->clearCalls();
    // Ids that name no sound, even past the int range, change nothing.
    for (unsigned int absent : {3u, 0x80000000u, 0xffffffffu})
        m_listener->stopSpatialsound(absent);
    // The second stop of id 1 finds nothing and must not reach the output again: one stop is
    // recorded, for instance 101.
    m_listener->stopSpatialsound(1);
    m_listener->stopSpatialsound(1);
    EXPECT_EQ(m_listener->getEmitter(1), nullptr);
    EXPECT_EQ(m_output->calls(), (Calls{Output::stop(101)}));
    m_listener->stopAllSounds();
    // The one stop from before plus one for each of the two remaining sounds.
    EXPECT_EQ(m_output->calls().size(), 3u);
    EXPECT_FALSE(m_output->playing(100));
    EXPECT_FALSE(m_output->playing(102));
    EXPECT_EQ(m_listener->getEmitter(0), nullptr);
}

TEST_F(SpatialSoundListenerTest, SoundsStartAtTheVolumeForTheirDistanceFromTheEar)
{
    m_listener->setEarPosition(math::float2(10, -20));
    play(10, 30, false);
    play(-20, 20, true);
    play(500, 0, true);
    // The first two sounds are both 50 away, by (0, 50) and by (-30, 40), which gives 0.5 * 0.5 =
    // 0.25. The third is out of range and still starts, at volume 0.
    EXPECT_EQ(m_output->calls(), (Calls{started(100, 0.25f, false), started(101, 0.25f, true), started(102, 0, true)}));
}

TEST_F(SpatialSoundListenerTest, TheEarAndTheSoundsMoveVolumesAtTheNextRefresh)
{
    int const id = play(0, 50, true);
    m_listener->setEarPosition(math::float2(0, 100));
    m_listener->getEmitter(id)->setPosition(math::float2(0, 125));
    // Moving the ear or an emitter sends nothing by itself; the recorded calls are still just the
    // start.
    EXPECT_EQ(m_output->calls(), (Calls{started(100, 0.25f, true)}));
    m_listener->update(0.016f);
    m_listener->getEmitter(id)->setPosition(math::float2(0, 50));
    m_listener->update(0.016f);
    // The distances at the two updates are 25 and 50, so the volumes are 0.5 * 0.75 = 0.375 and
    // 0.5 * 0.5 = 0.25.
    EXPECT_EQ(m_output->calls(),
              (Calls{started(100, 0.25f, true), Output::volume(100, 0.375f), Output::volume(100, 0.25f)}));
}

TEST_F(SpatialSoundListenerTest, ALoopingSoundOutOfRangeComesBackUnderItsIdWithANewInstance)
{
    int const id = play(0, 50, true);
    m_listener->setEarPosition(math::float2(0, 300));
    m_listener->refresh();
    // A second refresh out of range must not stop the instance again; only one stop is expected
    // below.
    m_listener->refresh();
    ASSERT_NE(m_listener->getEmitter(id), nullptr);
    EXPECT_EQ(m_listener->getEmitter(id)->instanceId(), -1);
    m_listener->setEarPosition(math::float2(0, 0));
    m_listener->refresh();
    EXPECT_EQ(m_listener->getEmitter(id)->instanceId(), 101);
    EXPECT_EQ(m_output->calls(), (Calls{started(100, 0.25f, true), Output::stop(100), started(101, 0.25f, true)}));
}

// A one-shot out of range keeps playing at volume 0, unlike a looping sound, and goes only once
// its instance has ended. The sounds get instances 100, 101 and 102 in the order they are played.
// The stop of an ended one-shot comes after the volume calls of the same refresh.
TEST_F(SpatialSoundListenerTest, OneShotSoundsThatEndedAreRemovedAtTheNextRefresh)
{
    int const outOfRange = play(0, 400, false);
    int const looping = play(0, 0, true);
    int const near = play(0, 50, false);
    m_listener->refresh();
    EXPECT_TRUE(m_output->playing(100));
    m_output->finish(100);
    m_output->finish(101);
    m_listener->refresh();
    EXPECT_EQ(m_listener->getEmitter(outOfRange), nullptr);
    EXPECT_NE(m_listener->getEmitter(looping), nullptr);
    EXPECT_NE(m_listener->getEmitter(near), nullptr);
    m_output->finish(102);
    m_listener->refresh();
    EXPECT_EQ(m_listener->getEmitter(near), nullptr);
    EXPECT_EQ(m_output->calls(), (Calls{started(100, 0, false), started(101, 0.5f, true), started(102, 0.25f, false),
                                        // The first refresh.
                                        Output::volume(100, 0), Output::volume(101, 0.5f), Output::volume(102, 0.25f),
                                        // The second: the looping sound starts again, the ended one is removed.
                                        started(103, 0.5f, true), Output::volume(102, 0.25f), Output::stop(100),
                                        // The third.
                                        Output::volume(103, 0.5f), Output::stop(102)}));
}

// A refused start gives instance -1 and uses up no number, so the first accepted one is 100. The
// refused one-shot is dropped without a stop call, while the looping sound tries again at each
// refresh.
TEST_F(SpatialSoundListenerTest, AOneShotSoundTheOutputRefusedIsRemovedAtTheNextRefresh)
{
    m_output->setRefusing(true);
    int const once = play(0, 0, false);
    int const looping = play(0, 0, true);
    m_listener->refresh();
    EXPECT_EQ(m_listener->getEmitter(once), nullptr);
    m_output->setRefusing(false);
    m_listener->refresh();
    EXPECT_EQ(m_listener->getEmitter(looping)->instanceId(), 100);
    EXPECT_EQ(m_output->calls(), (Calls{started(-1, 0.5f, false), started(-1, 0.5f, true), started(-1, 0.5f, true),
                                        started(100, 0.5f, true)}));
}

TEST_F(SpatialSoundListenerTest, TheListenerStopsItsSoundsWhenItGoes)
{
    play(0, 0, false);
    play(0, 0, true);
    // Clearing the fixture's pointer must end the listener, and its sounds with it, without a call
    // to stopAllSounds().
    m_listener = nullptr;
    EXPECT_FALSE(m_output->playing(100));
    EXPECT_FALSE(m_output->playing(101));
}
} // namespace
