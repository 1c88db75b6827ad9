#ifndef GR_CHANNELMASKS_H
#define GR_CHANNELMASKS_H

#include <cstdint>

namespace gr
{
namespace detail
{
/** The position of a channel mask's lowest bit (0 for an empty mask). */
constexpr int lowestBit(std::uint32_t mask)
{
    int n = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++n;
    }
    return n;
}

/** The width of a channel mask in bits. */
constexpr int bitCount(std::uint32_t mask)
{
    int n = 0;
    for (; mask != 0; mask &= mask - 1)
        ++n;
    return n;
}
} // namespace detail
} // namespace gr

#endif
