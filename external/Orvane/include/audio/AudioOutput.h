#ifndef AUDIO_AUDIOOUTPUT_H
#define AUDIO_AUDIOOUTPUT_H

#include <audio/AudioClip.h>
#include <audio/AudioClipPlayer.h>
#include <audio/AudioConfiguration.h>
#include <lang/Ptr.h>

namespace audio
{
class AudioOutputImpl;

/**
 * The sound output: checks the PCM format, owns the software mixer, streams the mix through one
 * OpenAL source on a refill thread of its own while started, and keeps the platform's audio
 * session active meanwhile. Every operation is for the main thread; clips played while stopped
 * are refused, and the instances that were playing go on at the next start.
 */
class AudioOutput : public AudioClipPlayer
{
public:
    /**
     * Opens the default OpenAL device; the output starts stopped.
     * @exception lang::Exception for an unsupported format, as audio::checkConfiguration says.
     */
    explicit AudioOutput(AudioConfiguration const& config);
    ~AudioOutput() override;

    /** Starts the source, the refill thread and the session; nothing when started. Always true. */
    bool startOutput();
    /** Stops and releases the source and the thread; nothing when stopped. */
    void stopOutput();
    bool isStarted() const;

    /** The instance id, or -1 when stopped or at the track's limit. See audio::AudioMixer. */
    int playClip(AudioClip* clip, float volume, bool loop, int track) override;
    void stopClip(AudioClip* clip);
    void stopClip(int id) override;
    void stopClips();
    bool isClipPlaying(AudioClip* clip);
    bool isClipPlaying(int id) override;
    void setTrackVolume(float volume, int track);
    float getTrackVolume(int track);
    void setClipCountLimit(int track, int limit);
    void setClipVolume(int id, float volume) override;

    /** The source's gain, clamped to its range; applied at once when started, else at the next start. */
    void setMasterVolume(float volume);
    /** -1 before the first start unless set; then the source's largest gain. */
    float getMasterVolume() const;

private:
    lang::Ptr<AudioOutputImpl> m_impl;

    AudioOutput(AudioOutput const&) = delete;
    AudioOutput& operator=(AudioOutput const&) = delete;
};
} // namespace audio

#endif
