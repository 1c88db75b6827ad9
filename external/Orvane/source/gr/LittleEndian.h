#ifndef GR_LITTLEENDIAN_H
#define GR_LITTLEENDIAN_H

#include <cstdint>
#include <cstring>

namespace gr
{
namespace detail
{
/** N bytes as one little-endian value; whole words move in one access on little-endian hosts. */
template <int N>
std::uint32_t loadLE(std::uint8_t const* p)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (N == 4)
    {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if constexpr (N == 2)
    {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
#endif
    std::uint32_t v = p[0];
    if constexpr (N > 1)
        v |= static_cast<std::uint32_t>(p[1]) << 8;
    if constexpr (N > 2)
        v |= static_cast<std::uint32_t>(p[2]) << 16;
    if constexpr (N > 3)
        v |= static_cast<std::uint32_t>(p[3]) << 24;
    return v;
}

template <int N>
void storeLE(std::uint8_t* p, std::uint32_t v)
{
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (N == 4)
    {
        std::memcpy(p, &v, 4);
        return;
    }
    if constexpr (N == 2)
    {
        // Narrowed first: the vectoriser cannot take two bytes out of a wider value.
        std::uint16_t const w = static_cast<std::uint16_t>(v);
        std::memcpy(p, &w, 2);
        return;
    }
#endif
    p[0] = static_cast<std::uint8_t>(v);
    if constexpr (N > 1)
        p[1] = static_cast<std::uint8_t>(v >> 8);
    if constexpr (N > 2)
        p[2] = static_cast<std::uint8_t>(v >> 16);
    if constexpr (N > 3)
        p[3] = static_cast<std::uint8_t>(v >> 24);
}

/** The same for a byte count (0 to 4) known only at run time. */
inline std::uint32_t loadLE(std::uint8_t const* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

inline void storeLE(std::uint8_t* p, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v);
}
} // namespace detail
} // namespace gr

#endif
