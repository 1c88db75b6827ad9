/*
 * Provides an audio input that checks its configuration and then records nothing; starting it
 * reports success and the list of records stays empty.
 */
#include "AudioInputImpl_DUMMY.h"
#include <audio/AudioInput.h>

namespace audio
{
AudioInputImpl::AudioInputImpl(AudioConfiguration const& config) : m_config(config)
{
    checkConfiguration(config, "AudioInput");
}

AudioInput::AudioInput(AudioConfiguration const& config) : m_impl(new AudioInputImpl(config))
{
}

AudioInput::~AudioInput()
{
}

bool AudioInput::startInput()
{
    return true;
}

void AudioInput::stopInput()
{
}
} // namespace audio
