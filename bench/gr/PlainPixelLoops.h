#ifndef BENCH_GR_PLAINPIXELLOOPS_H
#define BENCH_GR_PLAINPIXELLOOPS_H

#include <cstdint>

// The references for the 16-bit conversions: plain loops, each written for its one pair of
// formats and compiled with -O3, giving the bytes the engine gives. 32-bit pixels are
// A8B8G8R8 (R, G, B, A in memory order) unless named otherwise.
namespace plain
{
void r5g6b5ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count);
void abgrToR5G6B5(std::uint16_t* dst, std::uint32_t const* src, int count);
void argbToR5G6B5(std::uint16_t* dst, std::uint32_t const* src, int count);
void r4g4b4a4ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count);
void abgrToR4G4B4A4(std::uint16_t* dst, std::uint32_t const* src, int count);
void r5g5b5a1ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count);
void abgrToR5G5B5A1(std::uint16_t* dst, std::uint32_t const* src, int count);
} // namespace plain

#endif
