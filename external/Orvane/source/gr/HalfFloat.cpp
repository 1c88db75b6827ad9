/*
 * Converts between half and single precision purely by moving bits in integers. Both directions
 * split off the sign, then treat NaN or infinity, normal and subnormal values separately.
 */
#include "HalfFloat.h"
#include <cstring>

namespace gr
{
namespace detail
{
namespace
{
float fromBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}
} // namespace

float halfToFloat(std::uint16_t half)
{
    std::uint32_t const sign = static_cast<std::uint32_t>(half & 0x8000u) << 16;
    std::uint32_t const exponent = (half >> 10) & 0x1Fu;
    std::uint32_t mantissa = half & 0x3FFu;
    if (exponent == 0x1F)
        return fromBits(sign | 0x7F800000u | (mantissa << 13));
    // The exponent bias goes from 15 to 127, hence 112: 0x3C00 has exponent 15, becomes 127 and
    // gives 1.0.
    if (exponent != 0)
        return fromBits(sign | ((exponent + 112) << 23) | (mantissa << 13));
    if (mantissa == 0)
        return fromBits(sign);
    // Subnormal: shift the leading one up to the implicit bit.
    std::uint32_t e = 113;
    // Ends because the mantissa is not zero here. 0x0001 shifts ten times, leaving e = 103, which
    // is 2 to the power -24.
    while ((mantissa & 0x400u) == 0)
    {
        mantissa <<= 1;
        --e;
    }
    return fromBits(sign | (e << 23) | ((mantissa & 0x3FFu) << 13));
}

std::uint16_t floatToHalf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    std::uint16_t const sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000u);
    std::uint32_t const magnitude = bits & 0x7FFFFFFFu;
    if (magnitude > 0x7F800000u)
        return static_cast<std::uint16_t>(sign | 0x7E00u);
    int const exponent = static_cast<int>(magnitude >> 23) - 112;
    if (exponent >= 1)
    {
        // One unit at bit 12 rounds; a carry runs on into the exponent.
        std::uint32_t const rounded = magnitude + 0x1000u;
        int const e = static_cast<int>(rounded >> 23) - 112;
        // Tested after rounding, so 65520 carries up to infinity; an infinite input lands here
        // too.
        if (e > 30)
            return static_cast<std::uint16_t>(sign | 0x7C00u);
        return static_cast<std::uint16_t>(sign | (e << 10) | ((rounded >> 13) & 0x3FFu));
    }
    if (exponent < -9)
        return 0;
    std::uint32_t const mantissa = (magnitude & 0x7FFFFFu) | 0x800000u;
    int const shift = 14 - exponent;
    // A carry to 0x400 correctly encodes the smallest normal half.
    return static_cast<std::uint16_t>(sign | ((mantissa + (1u << (shift - 1))) >> shift));
}
} // namespace detail
} // namespace gr
