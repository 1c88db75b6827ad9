#ifndef AUDIO_AUDIOCLIPPLAYER_H
#define AUDIO_AUDIOCLIPPLAYER_H

#include <lang/Object.h>

namespace audio
{
class AudioClip;

/**
 * What plays clip instances and controls them by instance id: the part of audio::AudioOutput
 * that the game's own sound objects talk to, so that they can be tested without a device.
 */
class AudioClipPlayer : public lang::Object
{
public:
    /** The instance id, or -1 when the instance cannot play. */
    virtual int playClip(AudioClip* clip, float volume, bool loop, int track) = 0;
    virtual void stopClip(int id) = 0;
    virtual bool isClipPlaying(int id) = 0;
    virtual void setClipVolume(int id, float volume) = 0;
};
} // namespace audio

#endif
