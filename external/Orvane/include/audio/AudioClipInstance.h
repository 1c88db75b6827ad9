#ifndef AUDIO_AUDIOCLIPINSTANCE_H
#define AUDIO_AUDIOCLIPINSTANCE_H

#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <lang/Ptr.h>
#include <atomic>

namespace audio
{
/**
 * One playing instance of a clip as the mixer keeps it. The refill thread fetches from it and
 * may end it while the game changes its volume or stops it, so those two are atomic; the rest
 * is fixed once the instance is queued.
 */
class AudioClipInstance
{
public:
    /** No clip and no cursor. */
    AudioClipInstance();
    /** An instance of the clip with a fresh cursor at 0, not ended. */
    AudioClipInstance(AudioClip* clip, float volume, int id, int track, bool loop);
    AudioClipInstance(AudioClipInstance const& other);
    AudioClipInstance& operator=(AudioClipInstance const& other);

    /**
     * Fills up to bytes bytes from the clip and returns the count. A looping instance wraps to
     * the start as often as the buffer needs; any other returns after one read and ends when
     * that read gave nothing. A looping clip with nothing even at its start ends as well.
     */
    int fetchData(void* buffer, int bytes);

    AudioClip* clip() const { return m_clip; }
    AudioClipCursor* cursor() const { return m_cursor; }
    float volume() const { return m_volume.load(std::memory_order_relaxed); }
    void setVolume(float volume) { m_volume.store(volume, std::memory_order_relaxed); }
    int id() const { return m_id; }
    int track() const { return m_track; }
    bool loop() const { return m_loop; }
    bool ended() const { return m_ended.load(std::memory_order_relaxed); }
    /** Ended instances are never mixed again and leave at the mixer's next flush. */
    void end() { m_ended.store(true, std::memory_order_relaxed); }

private:
    lang::Ptr<AudioClip> m_clip;
    lang::Ptr<AudioClipCursor> m_cursor;
    std::atomic<float> m_volume;
    int m_id;
    int m_track;
    bool m_loop;
    std::atomic<bool> m_ended;
};
} // namespace audio

#endif
