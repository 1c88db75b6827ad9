/*
 * Converts runs of pixels between 32-bit words and packed 16-bit ones, one self-contained loop for
 * each direction and pair of formats. Widening a colour channel repeats its high bits in the new
 * low bits, so zero stays zero and full scale becomes 255; narrowing cuts the low bits off without
 * rounding. The functions share no state, and a count of zero or less writes nothing.
 */
#include "PlainPixelLoops.h"

namespace plain
{
void r5g6b5ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        std::uint32_t const r = p >> 11;
        std::uint32_t const g = (p >> 5) & 63;
        std::uint32_t const b = p & 31;
        // A red of 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255. Alpha is set to opaque
        // because the source has none.
        dst[i] = ((r << 3) | (r >> 2)) | (((g << 2) | (g >> 4)) << 8) | (((b << 3) | (b >> 2)) << 16) | 0xFF000000u;
    }
}

void abgrToR5G6B5(std::uint16_t* dst, std::uint32_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        dst[i] = static_cast<std::uint16_t>(((p & 0xF8) << 8) | ((p >> 5) & 0x7E0) | ((p >> 19) & 0x1F));
    }
}

void argbToR5G6B5(std::uint16_t* dst, std::uint32_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        // Red lies in bits 16 to 23 here: 0x00FF0000 moves down to 0xFF00 and the mask leaves
        // 0xF800.
        dst[i] = static_cast<std::uint16_t>(((p >> 8) & 0xF800) | ((p >> 5) & 0x7E0) | ((p >> 3) & 0x1F));
    }
}

void r4g4b4a4ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        std::uint32_t const r = p >> 12;
        std::uint32_t const g = (p >> 8) & 15;
        std::uint32_t const b = (p >> 4) & 15;
        std::uint32_t const a = p & 15;
        // Times 17 repeats the four bits: 10 becomes 170, or 0xAA.
        dst[i] = r * 17 | (g * 17) << 8 | (b * 17) << 16 | (a * 17) << 24;
    }
}

void abgrToR4G4B4A4(std::uint16_t* dst, std::uint32_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        dst[i] = static_cast<std::uint16_t>(((p & 0xF0) << 8) | ((p >> 4) & 0xF00) | ((p >> 16) & 0xF0) | (p >> 28));
    }
}

void r5g5b5a1ToABGR(std::uint32_t* dst, std::uint16_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        std::uint32_t const r = p >> 11;
        std::uint32_t const g = (p >> 6) & 31;
        std::uint32_t const b = (p >> 1) & 31;
        // A 1-bit alpha only moves up, as the engine widens it.
        std::uint32_t const a = (p & 1) << 7;
        dst[i] = ((r << 3) | (r >> 2)) | (((g << 3) | (g >> 2)) << 8) | (((b << 3) | (b >> 2)) << 16) | (a << 24);
    }
}

void abgrToR5G5B5A1(std::uint16_t* dst, std::uint32_t const* src, int count)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint32_t const p = src[i];
        // Alpha keeps its top bit alone, so 127 gives 0 and 128 gives 1, which takes back the 128
        // that r5g5b5a1ToABGR writes.
        dst[i] = static_cast<std::uint16_t>(((p & 0xF8) << 8) | ((p >> 5) & 0x7C0) | ((p >> 18) & 0x3E) | (p >> 31));
    }
}
} // namespace plain
