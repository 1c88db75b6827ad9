/*
 * One playback of a clip: it pairs the shared clip with a cursor, a volume, a track and an ended
 * flag. fetchData() pulls bytes through the cursor, rewinds a looping clip at its end and marks a
 * finished one as ended.
 */
#include <audio/AudioClipInstance.h>
#include <lang/Assert.h>

namespace audio
{
AudioClipInstance::AudioClipInstance() : m_volume(1.0f), m_id(-1), m_track(0), m_loop(false), m_ended(false)
{
}

AudioClipInstance::AudioClipInstance(AudioClip* clip, float volume, int id, int track, bool loop)
    : m_clip(clip), m_cursor(new AudioClipCursor), m_volume(volume), m_id(id), m_track(track), m_loop(loop),
      m_ended(false)
{
}

// The copy shares the cursor, so playback continues where the source stood, but its volume and
// ended flag are separate from then on.
AudioClipInstance::AudioClipInstance(AudioClipInstance const& other)
    : m_clip(other.m_clip), m_cursor(other.m_cursor), m_volume(other.volume()), m_id(other.m_id),
      m_track(other.m_track), m_loop(other.m_loop), m_ended(other.ended())
{
}

AudioClipInstance& AudioClipInstance::operator=(AudioClipInstance const& other)
{
    m_clip = other.m_clip;
    m_cursor = other.m_cursor;
    setVolume(other.volume());
    m_id = other.m_id;
    m_track = other.m_track;
    m_loop = other.m_loop;
    m_ended.store(other.ended(), std::memory_order_relaxed);
    return *this;
}

int AudioClipInstance::fetchData(void* buffer, int bytes)
{
    ORV_ASSERT(m_clip && m_cursor);
    if (bytes <= 0)
        return 0;
    char* const out = static_cast<char*>(buffer);
    int written = 0;
    for (;;)
    {
        bool const atStart = m_cursor->position() == 0;
        int const n = m_clip->getData(out + written, bytes - written, m_cursor);
        if (n == 0)
        {
            if (!m_loop)
            {
                end();
                return written;
            }
            // Nothing even at the start: an empty clip would loop forever.
            if (atStart)
            {
                if (written == 0)
                    end();
                return written;
            }
            // A looping 60-byte clip asked for 100 bytes gives 60, then 0, rewinds here and gives
            // the other 40.
            m_cursor->setPosition(0);
        }
        written += n;
        // Without looping, a short read returns at once; the end is noticed by the next call,
        // which reads 0.
        if (!m_loop || written >= bytes)
            return written;
    }
}
} // namespace audio
