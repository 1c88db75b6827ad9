#include "PackedPixels.h"
#include "ChannelMasks.h"
#include "LittleEndian.h"

// Compiled with -O3 (see CMakeLists.txt): these loops are worth vectorising.
namespace gr
{
namespace detail
{
namespace
{
// A channel layout known when compiling: the masks of red, green, blue and alpha.
template <std::uint32_t R, std::uint32_t G, std::uint32_t B, std::uint32_t A>
struct Layout
{
    static constexpr std::uint32_t mask[4] = {R, G, B, A};
    static_assert((R & G) == 0 && (R & B) == 0 && (R & A) == 0 && (G & B) == 0 && (G & A) == 0 && (B & A) == 0,
                  "channels of a packed layout own their bits");
};

// Channel C of source pixel p in its destination bits, by the generic loop's formulas: widened
// to 8 bits (a missing channel reads as full), then cut down to the destination's width.
template <class S, class D, int C>
std::uint32_t packedChannel(std::uint32_t p)
{
    constexpr std::uint32_t srcMask = S::mask[C];
    constexpr std::uint32_t dstMask = D::mask[C];
    if constexpr (dstMask == 0)
        return 0;
    else if constexpr (srcMask == 0)
        return dstMask;
    else
    {
        constexpr int n = bitCount(srcMask);
        std::uint32_t const v = (p & srcMask) >> lowestBit(srcMask);
        std::uint32_t wide = v << (8 - n);
        if constexpr (2 * n - 8 >= 0)
            wide |= v >> (2 * n - 8);
        return (wide >> (8 - bitCount(dstMask))) << lowestBit(dstMask);
    }
}

template <int SB, int DB, class S, class D>
void packed(std::uint8_t* dst, std::uint8_t const* src, int count)
{
    // The bits no destination channel writes are set, as in the generic loop.
    constexpr std::uint32_t base = ~(D::mask[0] | D::mask[1] | D::mask[2] | D::mask[3]);
    for (int i = 0; i < count; ++i, src += SB, dst += DB)
    {
        std::uint32_t const p = loadLE<SB>(src);
        storeLE<DB>(dst, base | packedChannel<S, D, 0>(p) | packedChannel<S, D, 1>(p) | packedChannel<S, D, 2>(p) |
                             packedChannel<S, D, 3>(p));
    }
}

using R5G6B5 = Layout<0xF800, 0x7E0, 0x1F, 0>;
using R4G4B4A4 = Layout<0xF000, 0xF00, 0xF0, 0xF>;
using A4R4G4B4 = Layout<0xF00, 0xF0, 0xF, 0xF000>;
using R5G5B5A1 = Layout<0xF800, 0x7C0, 0x3E, 0x1>;
using A1R5G5B5 = Layout<0x7C00, 0x3E0, 0x1F, 0x8000>;
using A8B8G8R8 = Layout<0xFF, 0xFF00, 0xFF0000, 0xFF000000>;
using A8R8G8B8 = Layout<0xFF0000, 0xFF00, 0xFF, 0xFF000000>;

struct Packed
{
    int srcBytes;
    int dstBytes;
    std::uint32_t srcMasks[4];
    std::uint32_t dstMasks[4];
    RowFunction convert;
};

template <class S, class D>
constexpr Packed packedEntry()
{
    constexpr int srcBytes = (S::mask[0] | S::mask[1] | S::mask[2] | S::mask[3]) > 0xFFFFu ? 4 : 2;
    constexpr int dstBytes = (D::mask[0] | D::mask[1] | D::mask[2] | D::mask[3]) > 0xFFFFu ? 4 : 2;
    return {srcBytes,
            dstBytes,
            {S::mask[0], S::mask[1], S::mask[2], S::mask[3]},
            {D::mask[0], D::mask[1], D::mask[2], D::mask[3]},
            packed<srcBytes, dstBytes, S, D>};
}

// The 16-bit formats textures are uploaded in and images are stored in, to and from the two
// 32-bit byte orders.
Packed const PACKED[] = {
    packedEntry<R5G6B5, A8B8G8R8>(),   packedEntry<A8B8G8R8, R5G6B5>(),   packedEntry<R5G6B5, A8R8G8B8>(),
    packedEntry<A8R8G8B8, R5G6B5>(),   packedEntry<R4G4B4A4, A8B8G8R8>(), packedEntry<A8B8G8R8, R4G4B4A4>(),
    packedEntry<R4G4B4A4, A8R8G8B8>(), packedEntry<A8R8G8B8, R4G4B4A4>(), packedEntry<A4R4G4B4, A8B8G8R8>(),
    packedEntry<A8B8G8R8, A4R4G4B4>(), packedEntry<A4R4G4B4, A8R8G8B8>(), packedEntry<A8R8G8B8, A4R4G4B4>(),
    packedEntry<R5G5B5A1, A8B8G8R8>(), packedEntry<A8B8G8R8, R5G5B5A1>(), packedEntry<R5G5B5A1, A8R8G8B8>(),
    packedEntry<A8R8G8B8, R5G5B5A1>(), packedEntry<A1R5G5B5, A8B8G8R8>(), packedEntry<A8B8G8R8, A1R5G5B5>(),
    packedEntry<A1R5G5B5, A8R8G8B8>(), packedEntry<A8R8G8B8, A1R5G5B5>(),
};
} // namespace

RowFunction packedConversion(int srcBytes, std::uint32_t const* srcMasks, int dstBytes, std::uint32_t const* dstMasks)
{
    for (Packed const& p : PACKED)
    {
        bool same = p.srcBytes == srcBytes && p.dstBytes == dstBytes;
        for (int c = 0; c < 4 && same; ++c)
            same = p.srcMasks[c] == srcMasks[c] && p.dstMasks[c] == dstMasks[c];
        if (same)
            return p.convert;
    }
    return nullptr;
}
} // namespace detail
} // namespace gr
