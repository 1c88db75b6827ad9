#ifndef GR_PACKEDPIXELS_H
#define GR_PACKEDPIXELS_H

#include <cstdint>

namespace gr
{
namespace detail
{
using RowFunction = void (*)(std::uint8_t* dst, std::uint8_t const* src, int count);

/**
 * The loop compiled for a pair of a 16-bit and a 32-bit format, given each one's bytes per
 * pixel and red, green, blue and alpha masks; null for a pair without one. It gives the bytes
 * of the generic channel-by-channel conversion.
 */
RowFunction packedConversion(int srcBytes, std::uint32_t const* srcMasks, int dstBytes, std::uint32_t const* dstMasks);
} // namespace detail
} // namespace gr

#endif
