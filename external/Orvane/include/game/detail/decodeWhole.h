#ifndef GAME_DETAIL_DECODEWHOLE_H
#define GAME_DETAIL_DECODEWHOLE_H

#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace game
{
namespace detail
{
/** What one read asks for when the size shows only while decoding. */
int const DECODE_BLOCK_BYTES = 4096;

[[noreturn]] inline void decodesTooLarge(std::string const& name, int limit)
{
    lang::throwError(lang::Exception(
        lang::Format("Audio clip {0} decodes to more than {1} bytes: stream it instead", name, limit)));
}

/**
 * Every PCM byte of a reader (audio::AudioReader, or one with its dataSize and readData) in
 * memory. A reader that knows its size is read with one call; one that does not (MP3) in
 * blocks into a buffer that at least doubles when it runs short. Either way the result holds
 * the bytes actually read, whatever size the reader gave.
 * @exception lang::Exception "Audio clip {0} decodes to more than {1} bytes: stream it
 * instead" when it would take more than limit bytes; the buffer never grows much past limit.
 */
template <class Reader>
std::vector<char> decodeWhole(Reader& reader, int limit, std::string const& name)
{
    std::vector<char> buffer;
    int const size = reader.dataSize();
    if (size >= 0)
    {
        if (size > limit)
            decodesTooLarge(name, limit);
        buffer.resize(static_cast<std::size_t>(size));
        int const n = size > 0 ? reader.readData(buffer.data(), 0, size) : 0;
        buffer.resize(static_cast<std::size_t>(std::min(std::max(n, 0), size)));
        return buffer;
    }
    std::size_t const most = static_cast<std::size_t>(limit) + DECODE_BLOCK_BYTES;
    std::size_t used = 0;
    for (;;)
    {
        if (buffer.size() - used < static_cast<std::size_t>(DECODE_BLOCK_BYTES))
            buffer.resize(std::min(std::max(buffer.size() * 2, buffer.size() + DECODE_BLOCK_BYTES), most));
        int const n = reader.readData(buffer.data() + used, static_cast<int>(used), DECODE_BLOCK_BYTES);
        used += static_cast<std::size_t>(std::max(n, 0));
        if (used > static_cast<std::size_t>(limit))
            decodesTooLarge(name, limit);
        if (n < DECODE_BLOCK_BYTES)
            break;
    }
    buffer.resize(used);
    return buffer;
}
} // namespace detail
} // namespace game

#endif
