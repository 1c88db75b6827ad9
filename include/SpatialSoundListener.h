#ifndef SPATIALSOUNDLISTENER_H
#define SPATIALSOUNDLISTENER_H

#include <SpatialSoundEmitter.h>
#include <audio/AudioClip.h>
#include <audio/AudioClipPlayer.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <map>

/**
 * The ear in the tile world and the positional sounds playing around it, by ids handed out
 * 0, 1, 2, ... and never reused. Volumes follow the ear and the sounds' positions at refresh.
 */
class SpatialSoundListener : public lang::Object
{
public:
    SpatialSoundListener();
    ~SpatialSoundListener() override;

    /** Starts a sound at the position and returns its id. */
    int playSpatialSound(audio::AudioClipPlayer* output, audio::AudioClip* clip, math::float2 const& position,
                         float radius, float volume, bool looping, int track);
    /** Removes the sound, which stops it; an id that names none does nothing. */
    void stopSpatialsound(unsigned int id);
    void stopAllSounds();

    /** Once a frame: refresh. */
    void update(float dt);
    /** Sets every sound's volume for where it is, and removes the one-shot sounds that ended. */
    void refresh();
    /** Gives the emitter its distance from the ear and the listener's volume factor, then its volume. */
    void recalculateSoundVolume(SpatialSoundEmitter* emitter);

    /** Takes effect at the next refresh. */
    void setEarPosition(math::float2 const& position) { m_earPosition = position; }
    math::float2 const& earPosition() const { return m_earPosition; }

    /** The sound of the id, or null; a new position written into it counts from the next refresh. */
    SpatialSoundEmitter* getEmitter(int id) const;

private:
    std::map<int, lang::Ptr<SpatialSoundEmitter>> m_emitters;
    math::float2 m_earPosition;
    int m_nextId;
    float m_volumeFactor;

    SpatialSoundListener(SpatialSoundListener const&) = delete;
    SpatialSoundListener& operator=(SpatialSoundListener const&) = delete;
};

#endif
