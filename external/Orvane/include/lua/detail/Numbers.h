#ifndef LUA_DETAIL_NUMBERS_H
#define LUA_DETAIL_NUMBERS_H

#include <climits>

namespace lua
{
namespace detail
{
/** A Lua number cut toward zero, saturating at the ends of the range (NaN gives 0). */
inline int numberToInt(double v)
{
    if (v != v)
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

/** A Lua number cut toward zero; negative numbers and NaN give 0, large ones saturate. */
inline unsigned numberToUnsigned(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= static_cast<double>(UINT_MAX))
        return UINT_MAX;
    return static_cast<unsigned>(v);
}
} // namespace detail
} // namespace lua

#endif
