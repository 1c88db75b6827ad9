#ifndef AUDIO_AUDIOMIXER_H
#define AUDIO_AUDIOMIXER_H

#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <audio/AudioConfiguration.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <atomic>
#include <cstdint>
#include <vector>

namespace audio
{
/**
 * Mixes the playing clip instances into one PCM buffer, on 8 tracks with a volume and an
 * instance limit each. The game calls every operation but the mixes on the main thread; the
 * output's refill thread calls the mixes. New instances wait in a queue that only the mix moves
 * into the playing list; instances that ended are retired there too and released by the main
 * thread's next call, so a clip is never freed on the refill thread. No resampling and no
 * sample-width conversion: clips come in the output's format, save mono 16-bit clips on a
 * stereo output, which play on both channels.
 */
class AudioMixer : public lang::Object
{
public:
    enum
    {
        TRACK_COUNT = 8,
    };

    /** Stopped, every track at volume 1 without a limit. */
    AudioMixer();
    ~AudioMixer() override;

    void start();
    /** Instances stay in their lists and go on at the next start. */
    void stop();
    bool isStarted() const { return m_started.load(std::memory_order_acquire); }

    /**
     * Queues an instance of the clip and returns its id: -1, consuming no id, when stopped or
     * when the track has as many instances as its limit allows. The volume is not clamped.
     * @exception lang::Exception "Track {0} out of bounds! Range [0-{1}]"
     */
    int playClip(AudioClip* clip, float volume, bool loop, int track);
    /** Instances on the track, queued or playing, that have not ended. */
    int getPlayingClipCount(int track);
    bool isClipPlaying(AudioClip* clip);
    bool isClipPlaying(int id);
    /** Ends every instance of the clip; they leave at the next mix. */
    void stopClip(AudioClip* clip);
    void stopClip(int id);
    void stopClips();
    /** Ids that name no instance are ignored. */
    void setClipVolume(int id, float volume);
    /** Stores the volume clamped to 0 to 1. */
    void setTrackVolume(float volume, int track);
    float getTrackVolume(int track);
    /** A negative limit means none. */
    void setClipCountLimit(int track, int limit);

    /** Moves the queue into the playing list and retires the instances that ended. */
    void flushQueueAndRemoveEndedClips();
    /** Fills bytes bytes with the mix as signed 16-bit samples. */
    void mixUnlimited16(AudioConfiguration const& config, void* buffer, unsigned bytes);
    /** Fills bytes bytes with the mix as unsigned 8-bit samples. */
    void mixUnlimited8(AudioConfiguration const& config, void* buffer, unsigned bytes);

private:
    lang::Mutex m_mutex;
    std::atomic<float> m_trackVolumes[TRACK_COUNT];
    std::atomic<int> m_clipCountLimits[TRACK_COUNT];
    std::vector<std::int16_t> m_scratch;
    std::vector<std::int32_t> m_accumulator;
    std::vector<AudioClipInstance> m_playing;
    std::vector<AudioClipInstance> m_queue;
    /** Ended instances the mix has dropped, holding their clips until the main thread releases them. */
    std::vector<AudioClipInstance> m_retired;
    /** The retired instances the main thread is releasing; it trades places with m_retired. */
    std::vector<AudioClipInstance> m_releasing;
    int m_nextId;
    std::atomic<bool> m_started;

    void checkTrack(int track) const;
    /** getPlayingClipCount with the lock held. */
    int countPlaying(int track) const;

    /** Calls f on every queued and playing instance; the lock must be held. */
    template <class F>
    void forEachInstance(F f)
    {
        for (std::vector<AudioClipInstance>* list : {&m_playing, &m_queue})
            for (AudioClipInstance& instance : *list)
                f(instance);
    }
    template <class F>
    void forEachInstance(F f) const
    {
        for (std::vector<AudioClipInstance> const* list : {&m_playing, &m_queue})
            for (AudioClipInstance const& instance : *list)
                f(instance);
    }
    /** Drops the retired instances; main thread only. */
    void releaseRetired();
    /** Grows the buffers to bytes and clears the first samples sums; flushes. */
    void prepareMix(unsigned bytes, unsigned samples);
    /** Fetches the instance's data into the scratch buffer; a clip that fails to read ends. */
    int fetch(AudioClipInstance& instance, int bytes);

    AudioMixer(AudioMixer const&) = delete;
    AudioMixer& operator=(AudioMixer const&) = delete;
};
} // namespace audio

#endif
