/*
 * Accepts an audio configuration only with one or two channels, 8 or 16 bits per sample and a rate
 * listed in RATES. The checks run in that order, and the first that fails throws an exception
 * naming the creator.
 */
#include <audio/AudioConfiguration.h>
#include <lang/Exception.h>
#include <lang/throwError.h>

namespace audio
{
namespace
{
int const RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

[[noreturn]] void unsupported(char const* what, char const* creator)
{
    lang::throwError(lang::Exception(lang::Format("Unsupported {0} while creating {1}", what, creator)));
}
} // namespace

void checkConfiguration(AudioConfiguration const& config, char const* creator)
{
    if (config.channels != 1 && config.channels != 2)
        unsupported("count of channels", creator);
    if (config.bitsPerSample != 8 && config.bitsPerSample != 16)
        unsupported("bits per sample", creator);
    for (int rate : RATES)
        if (config.samplesPerSecond == rate)
            return;
    unsupported("samples per second", creator);
}
} // namespace audio
