#include "ReadSound.h"
#include <audio/AudioClip.h>
#include <audio/AudioClipInstance.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Exception.h>
#include <vector>

namespace fuzz
{
namespace
{
// The mixer's fetch size at 44100 Hz, stereo, 16 bits.
int const FETCH_BYTES = 8192;
// The looping instance reads on this many fetches past the other's end, so that it wraps.
int const LOOPS_AFTER_END = 3;
} // namespace

void readSound(std::uint8_t const* data, std::size_t size, io::FileFormat format)
{
    try
    {
        lang::Ptr<io::InputStream> in = new io::ByteArrayInputStream(data, static_cast<int>(size));
        lang::Ptr<audio::AudioClip> clip = new audio::AudioClip(nullptr, in, format);
        audio::AudioClipInstance once(clip, 1.0f, 0, 0, false);
        audio::AudioClipInstance looping(clip, 1.0f, 1, 0, true);
        std::vector<std::uint8_t> buffer(FETCH_BYTES);
        int after = 0;
        while (after < LOOPS_AFTER_END && !looping.ended())
        {
            if (once.ended())
                ++after;
            else
                once.fetchData(buffer.data(), FETCH_BYTES);
            // Half a buffer keeps the two cursors apart.
            looping.fetchData(buffer.data(), FETCH_BYTES / 2);
        }
    }
    catch (lang::Exception const&)
    {
    }
}
} // namespace fuzz
