#ifndef FUZZ_SUPPORT_READSOUND_H
#define FUZZ_SUPPORT_READSOUND_H

#include <io/FileFormat.h>
#include <cstddef>
#include <cstdint>

namespace fuzz
{
/**
 * Makes a streamed clip of the format over the bytes and plays it as the mixer does: one
 * instance fetches to its end while a looping one shares the clip, both moving its reader.
 * Engine exceptions are expected; anything else is a finding.
 */
void readSound(std::uint8_t const* data, std::size_t size, io::FileFormat format);
} // namespace fuzz

#endif
