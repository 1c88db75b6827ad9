#ifndef GR_FLOATTOINT_H
#define GR_FLOATTOINT_H

#include <cmath>
#include <cstdint>

namespace gr
{
namespace detail
{
/**
 * Truncation toward zero that is defined for every float: NaN gives 0 and values beyond the
 * 32-bit range saturate, where a plain cast would be undefined.
 */
inline std::int32_t truncateToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<std::int32_t>(value);
}
} // namespace detail
} // namespace gr

#endif
