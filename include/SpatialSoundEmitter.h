#ifndef SPATIALSOUNDEMITTER_H
#define SPATIALSOUNDEMITTER_H

#include <audio/AudioClip.h>
#include <audio/AudioClipPlayer.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float2.h>

/**
 * One sound placed in the tile world: plays a clip instance on the output at a volume that falls
 * off linearly with the distance from the listener's ear, silent from the radius on. A looping
 * sound gives up its instance while out of range and starts a new one when it comes back.
 */
class SpatialSoundEmitter : public lang::Object
{
public:
    /** Keeps the output and the clip and starts the clip at once at the volume for the distance. */
    SpatialSoundEmitter(audio::AudioClipPlayer* output, audio::AudioClip* clip, math::float2 const& position,
                        float distance, float volume, float listenerFactor, float radius, bool looping, int track);
    /** Stops the instance it plays. */
    ~SpatialSoundEmitter() override;

    /** Whether the instance still plays; always true for a looping sound. */
    bool isValid() const;
    /** Applies the distance and the listener's factor last set to the instance. */
    void refreshVolume();

    math::float2 const& position() const { return m_position; }
    void setPosition(math::float2 const& position) { m_position = position; }
    void setDistance(float distance) { m_distance = distance; }
    void setListenerFactor(float factor) { m_listenerFactor = factor; }
    /** The output's id of the instance, -1 when none plays. */
    int instanceId() const { return m_instanceId; }

private:
    math::float2 m_position;
    lang::Ptr<audio::AudioClip> m_clip;
    lang::Ptr<audio::AudioClipPlayer> m_output;
    int m_instanceId;
    int m_track;
    float m_distance;
    float m_radius;
    float m_listenerFactor;
    float m_volume;
    bool m_looping;

    /** The volume at the distance: 1 at the ear, falling linearly to 0 at the radius, times both volumes. */
    float currentVolume() const;

    SpatialSoundEmitter(SpatialSoundEmitter const&) = delete;
    SpatialSoundEmitter& operator=(SpatialSoundEmitter const&) = delete;
};

#endif
