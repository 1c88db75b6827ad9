#ifndef AUDIO_AUDIOCONFIGURATION_H
#define AUDIO_AUDIOCONFIGURATION_H

namespace audio
{
/** A PCM format: channel count, bits per sample and samples per second, in that order. */
struct AudioConfiguration
{
    int channels;
    int bitsPerSample;
    int samplesPerSecond;
};

/**
 * Accepts what the output and the input can open: 1 or 2 channels, 8 or 16 bits, and the rates
 * 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200 or 96000 Hz.
 * @param creator "AudioOutput" or "AudioInput", for the messages.
 * @exception lang::Exception "Unsupported count of channels while creating {0}", then the same
 * for "bits per sample" and "samples per second", checked in that order.
 */
void checkConfiguration(AudioConfiguration const& config, char const* creator);
} // namespace audio

#endif
