#ifndef IO_DETAIL_SEVENZIPCODERMEMORY_H
#define IO_DETAIL_SEVENZIPCODERMEMORY_H

#include <cstddef>
#include <cstdint>

namespace io
{
namespace detail
{
/**
 * Whether a coder that the 7z next header describes (the folders of an encoded header, or of a
 * plain header's streams) asks for a dictionary or model memory beyond what an archive of that
 * many bytes can need, or counts more items (pack streams, folders, coders, their streams or
 * properties) than it has bytes left. The decoder would allocate it whole before reading a
 * byte of data. A header this check does not understand passes: the decoder judges it.
 */
bool asksTooMuchCoderMemory(unsigned char const* header, size_t size, uint64_t archiveSize);

/** The most memory a coder may ask for in an archive of that many bytes that unpacks to unpackSize. */
uint64_t coderMemoryLimit(uint64_t unpackSize, uint64_t archiveSize);
} // namespace detail
} // namespace io

#endif
