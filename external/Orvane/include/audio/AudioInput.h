#ifndef AUDIO_AUDIOINPUT_H
#define AUDIO_AUDIOINPUT_H

#include <audio/AudioConfiguration.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace audio
{
class AudioInputImpl;

/** The sound input: a placeholder that checks its format like the output and records nothing. */
class AudioInput : public lang::Object
{
public:
    /** @exception lang::Exception as audio::checkConfiguration says, for "AudioInput". */
    explicit AudioInput(AudioConfiguration const& config);
    ~AudioInput() override;

    /** Does nothing; true. */
    bool startInput();
    void stopInput();

private:
    lang::Ptr<AudioInputImpl> m_impl;

    AudioInput(AudioInput const&) = delete;
    AudioInput& operator=(AudioInput const&) = delete;
};
} // namespace audio

#endif
