#ifndef TESTS_GR_RANDOMBYTES_H
#define TESTS_GR_RANDOMBYTES_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace grtest
{
/** n bytes, one draw of the generator each, so that a seed always gives the same data. */
inline std::vector<std::uint8_t> randomBytes(std::size_t n, std::mt19937& random)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::uint8_t& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}
} // namespace grtest

#endif
