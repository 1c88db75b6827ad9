/*
 * Plays one clip at a volume that falls linearly with distance and reaches zero at the radius. The
 * constructor starts the clip; later the owner sets distance and listener factor and calls
 * refreshVolume, which adjusts, stops or restarts it. m_instanceId is -1 while no instance is
 * held.
 */
#include <SpatialSoundEmitter.h>
#include <algorithm>

SpatialSoundEmitter::SpatialSoundEmitter(audio::AudioClipPlayer* output, audio::AudioClip* clip,
                                         math::float2 const& position, float distance, float volume,
                                         float listenerFactor, float radius, bool looping, int track)
    : m_position(position), m_clip(clip), m_output(output), m_instanceId(-1), m_track(track), m_distance(distance),
      m_radius(radius), m_listenerFactor(listenerFactor), m_volume(volume), m_looping(looping)
{
    m_instanceId = m_output->playClip(m_clip, currentVolume(), m_looping, m_track);
}

SpatialSoundEmitter::~SpatialSoundEmitter()
{
    if (m_instanceId != -1)
        m_output->stopClip(m_instanceId);
}

// A loop stays valid without an instance, since refreshVolume can start it again.
bool SpatialSoundEmitter::isValid() const
{
    return m_looping || (m_instanceId != -1 && m_output->isClipPlaying(m_instanceId));
}

float SpatialSoundEmitter::currentVolume() const
{
    // Written with comparisons that fail for NaN, so that no distance or radius makes one.
    float falloff = 0;
    if (m_radius > 0)
    {
        // Distance 25 in radius 100 leaves 0.75; volume 0.8 and listener factor 0.5 then give 0.3.
        float const rest = 1 - m_distance / m_radius;
        if (rest > 0)
            falloff = std::min(1.0f, rest);
    }
    else if (m_distance == 0)
    {
        falloff = 1;
    }
    return falloff * m_volume * m_listenerFactor;
}

void SpatialSoundEmitter::refreshVolume()
{
    if (m_instanceId != -1 && !m_output->isClipPlaying(m_instanceId))
    {
        if (!m_looping)
            return;
        m_instanceId = -1;
    }
    if (m_instanceId == -1 && !m_looping)
        return;

    float const volume = currentVolume();
    if (volume == 0)
    {
        if (m_instanceId == -1)
            return;
        // A silent loop is stopped and played anew once it can be heard; a single clip runs on at
        // volume 0, so that it still ends in its own time.
        if (m_looping)
        {
            m_output->stopClip(m_instanceId);
            m_instanceId = -1;
        }
        else
        {
            m_output->setClipVolume(m_instanceId, 0);
        }
    }
    else if (m_instanceId != -1)
    {
        m_output->setClipVolume(m_instanceId, volume);
    }
    else
    {
        m_instanceId = m_output->playClip(m_clip, volume, true, m_track);
    }
}
