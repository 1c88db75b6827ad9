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
} // namespace audio

#endif
