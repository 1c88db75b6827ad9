#ifndef GR_HALFFLOAT_H
#define GR_HALFFLOAT_H

#include <cstdint>

namespace gr
{
namespace detail
{
/** IEEE 754 half precision to float, subnormals, infinities and NaNs included. */
float halfToFloat(std::uint16_t half);

/**
 * Float to half, rounding half a unit up; overflow gives infinity, a NaN stays a NaN, and a
 * magnitude below the smallest half subnormal gives +0.
 */
std::uint16_t floatToHalf(float value);
} // namespace detail
} // namespace gr

#endif
