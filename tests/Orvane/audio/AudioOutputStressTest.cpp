/*
 * Makes 4000 random calls to a running output and its mixer from the main thread while the refill
 * thread mixes, then checks that no CheckedClip was destroyed on a thread other than its maker's.
 * Clips, ids and volumes are drawn from one generator, including clips already let go, ids that
 * have ended and values out of range. After each hundred calls the test waits for more buffers, so
 * the two threads keep overlapping.
 */
#include "AudioTestSupport.h"
#include "OutputFixture.h"
#include <io/FileInputStream.h>
#include <gtest/gtest.h>
#include <atomic>
#include <random>
#include <thread>

using namespace audiotest;

namespace
{
audio::AudioConfiguration const STEREO16 = {2, 16, 44100};

// Counts the clips that were destroyed on any thread but the one that made them.
class CheckedClip : public audio::AudioClip
{
public:
    CheckedClip(Bytes const& pcm, audio::AudioConfiguration const& config, std::atomic<int>* strayFrees)
        : audio::AudioClip(nullptr, pcm.data(), static_cast<int>(pcm.size()), config),
          m_owner(std::this_thread::get_id()), m_strayFrees(strayFrees)
    {
    }
    // The count is atomic because a stray destructor would run on another thread, possibly while
    // the main thread runs its own.
    ~CheckedClip() override
    {
        if (std::this_thread::get_id() != m_owner)
            ++*m_strayFrees;
    }

private:
    std::thread::id m_owner;
    std::atomic<int>* m_strayFrees;
};

typedef OutputFixture AudioOutputStress;

// The game's calls in random order on the main thread while the refill thread mixes: run under
// ThreadSanitizer it shows any data race between them.
TEST_F(AudioOutputStress, RandomGameCallsWhileTheRefillThreadMixes)
{
    std::atomic<int> strayFrees(0);
    BufferRecorder recorder;
    {
        audio::AudioOutputImpl output(STEREO16);
        output.setBufferObserver(&recorder);
        audio::AudioMixer& mixer = output.mixer();
        // The fixed seed repeats the same calls in each run; only their timing against the refill
        // thread varies.
        std::mt19937 random(7);
        auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        std::vector<int> tone;
        for (int i = 0; i < 3000; ++i)
            tone.push_back((i * 37) % 20000 - 10000);
        Bytes const stereo = pcm16(tone);
        // Both byte arrays are played as STEREO16: 6000 bytes make 1500 frames, and these first
        // 1000 bytes make 250.
        Bytes const mono(stereo.begin(), stereo.begin() + 1000);
        std::vector<lang::Ptr<audio::AudioClip>> clips;
        // Streamed clips decode on the refill thread.
        clips.push_back(new audio::AudioClip(nullptr, new io::FileInputStream(fixturePath("tone-stereo-22050.mp3")),
                                             io::FILEFORMAT_MP3));
        std::vector<int> ids;
        output.startOutput();
        size_t buffers = recorder.buffers();
        for (int round = 0; round < 40; ++round)
        {
            for (int step = 0; step < 100; ++step)
            {
                int const track = below(audio::AudioMixer::TRACK_COUNT);
                // ids also holds the -1 of refused plays and the ids of instances long ended, so
                // the calls below must cope with ids that name nothing. The check for an empty
                // list also keeps below() from dividing by zero.
                int const id = ids.empty() ? 0 : ids[static_cast<size_t>(below(static_cast<int>(ids.size())))];
                switch (below(12))
                {
                case 0:
                    clips.push_back(new CheckedClip(below(2) ? stereo : mono, STEREO16, &strayFrees));
                    break;
                case 1:
                    // The game lets go of a clip that may still be playing.
                    if (clips.size() > 1)
                        clips.erase(clips.begin() + 1 + below(static_cast<int>(clips.size()) - 1));
                    break;
                case 2:
                case 3:
                    if (!clips.empty())
                        ids.push_back(mixer.playClip(clips[static_cast<size_t>(below(static_cast<int>(clips.size())))],
                                                     below(3) * 0.5f, below(4) == 0, track));
                    break;
                case 4:
                    mixer.stopClip(id);
                    break;
                case 5:
                    if (!clips.empty())
                        mixer.stopClip(clips[static_cast<size_t>(below(static_cast<int>(clips.size())))]);
                    break;
                case 6:
                    // Gives 1e9, or one of -1, 0 and 1, so both the upper cap and the negative
                    // case are hit during mixing.
                    mixer.setClipVolume(id, below(2) ? 1e9f : -1.0f + below(3));
                    break;
                case 7:
                    mixer.setTrackVolume(below(3) * 0.6f, track);
                    break;
                case 8:
                    mixer.isClipPlaying(id);
                    mixer.getPlayingClipCount(track);
                    break;
                case 9:
                    // Ranges from -1, which is no limit, over 0, which refuses each new clip, up
                    // to 6.
                    mixer.setClipCountLimit(track, below(8) - 1);
                    break;
                case 10:
                    output.setMasterVolume(below(3) * 0.5f);
                    break;
                default:
                    if (below(20) == 0)
                    {
                        output.stopOutput();
                        output.startOutput();
                    }
                    else if (below(10) == 0)
                        mixer.stopClips();
                    break;
                }
            }
            // Each round overlaps refills: wait until the thread has mixed again.
            ASSERT_TRUE(recorder.waitForBuffers(buffers + 2));
            buffers = recorder.buffers();
        }
        output.stopOutput();
        clips.clear();
    }
    // Read after the block has closed, when the output and any clips its mixer still held are
    // gone, so their destructors are counted too.
    EXPECT_EQ(strayFrees.load(), 0);
}
} // namespace
