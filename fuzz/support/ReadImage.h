#ifndef FUZZ_SUPPORT_READIMAGE_H
#define FUZZ_SUPPORT_READIMAGE_H

#include <io/FileFormat.h>
#include <cstddef>
#include <cstdint>

namespace fuzz
{
/**
 * Reads the bytes as an image file of the format the way the texture loader does, once into
 * the file's own format and once converted to A8B8G8R8: every mip level into a buffer of the
 * size the reader reports. The engine's exceptions are a refusal; anything else escapes.
 */
void readImage(std::uint8_t const* data, std::size_t size, io::FileFormat format);
} // namespace fuzz

#endif
