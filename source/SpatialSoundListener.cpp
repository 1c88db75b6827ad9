/*
 * Keeps emitters by id and fits their volumes to the ear position and volume factor. update calls
 * refresh, which drops emitters whose clips have ended and gives the others their new distance and
 * factor. Erasing an entry lets go of the emitter, whose destructor stops the clip.
 */
#include <SpatialSoundListener.h>
#include <climits>
#include <vector>

SpatialSoundListener::SpatialSoundListener() : m_nextId(0), m_volumeFactor(1.0f)
{
}

SpatialSoundListener::~SpatialSoundListener()
{
}

int SpatialSoundListener::playSpatialSound(audio::AudioClipPlayer* output, audio::AudioClip* clip,
                                           math::float2 const& position, float radius, float volume, bool looping,
                                           int track)
{
    int const id = m_nextId++;
    float const distance = (position - m_earPosition).length();
    lang::Ptr<SpatialSoundEmitter> const emitter =
        new SpatialSoundEmitter(output, clip, position, distance, volume, m_volumeFactor, radius, looping, track);
    m_emitters[id] = emitter;
    return id;
}

void SpatialSoundListener::stopSpatialsound(unsigned int id)
{
    // A larger value, such as -1 converted to unsigned, is no id of this class and would turn
    // negative in the cast.
    if (id <= static_cast<unsigned int>(INT_MAX))
        m_emitters.erase(static_cast<int>(id));
}

void SpatialSoundListener::stopAllSounds()
{
    m_emitters.clear();
}

void SpatialSoundListener::update(float)
{
    refresh();
}

void SpatialSoundListener::refresh()
{
    // Ended ids are gathered first, because erasing the current entry would invalidate the loop's
    // iterator.
    std::vector<int> ended;
    for (auto const& entry : m_emitters)
    {
        if (entry.second->isValid())
            recalculateSoundVolume(entry.second);
        else
            ended.push_back(entry.first);
    }
    for (int id : ended)
        m_emitters.erase(id);
}

void SpatialSoundListener::recalculateSoundVolume(SpatialSoundEmitter* emitter)
{
    emitter->setDistance((emitter->position() - m_earPosition).length());
    emitter->setListenerFactor(m_volumeFactor);
    emitter->refreshVolume();
}

SpatialSoundEmitter* SpatialSoundListener::getEmitter(int id) const
{
    auto const found = m_emitters.find(id);
    return found == m_emitters.end() ? nullptr : found->second.ptr();
}
