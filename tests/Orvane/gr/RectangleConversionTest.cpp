/*
 * Runs the overload of copyPixels that converts a whole rectangle and uses the single-row overload
 * as its reference. Destination buffers are filled with CANARY first, so each row can be checked
 * twice: its pixels against the reference row, and its padding against the fill. Compressed
 * sources are first decoded once to 32-bit pixels, and those rows then feed the reference
 * conversion. Fixed generator seeds make a failure repeatable.
 */
#include <gr/SurfaceFormat.h>
#include "RandomBytes.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <random>
#include <vector>

using gr::SurfaceFormat;
using Bytes = std::vector<std::uint8_t>;
using grtest::randomBytes;

namespace
{
// Fill value for output buffers; a byte that still holds it after a conversion counts as
// untouched.
std::uint8_t const CANARY = 0xEE;

TEST(RectangleConversion, RowsFollowTheirPitchesAndLeaveThePaddingAlone)
{
    std::mt19937 random(2);
    SurfaceFormat const src(SurfaceFormat::SURFACE_R5G6B5);
    SurfaceFormat const dst(SurfaceFormat::SURFACE_B8G8R8);
    // The pitches are 16 and 19 bytes for rows of 10 and 15, so mixing up the two pitches, or
    // pitch and row size, moves every row after the first.
    int const w = 5, h = 3, srcPitch = w * 2 + 6, dstPitch = w * 3 + 4;
    Bytes const in = randomBytes(static_cast<std::size_t>(srcPitch) * h, random);
    Bytes out(static_cast<std::size_t>(dstPitch) * h, CANARY);
    dst.copyPixels(out.data(), dstPitch, SurfaceFormat(), nullptr, src, in.data(), srcPitch, SurfaceFormat(), nullptr, w, h);
    for (int y = 0; y < h; ++y)
    {
        Bytes row(w * 3);
        dst.copyPixels(row.data(), SurfaceFormat(), nullptr, src, in.data() + y * srcPitch, SurfaceFormat(), nullptr, w);
        EXPECT_EQ(Bytes(out.begin() + y * dstPitch, out.begin() + y * dstPitch + w * 3), row) << "row " << y;
        // The last row is checked too, so its padding must survive just like that between rows.
        EXPECT_EQ(Bytes(out.begin() + y * dstPitch + w * 3, out.begin() + (y + 1) * dstPitch), Bytes(4, CANARY)) << "row " << y;
    }

    // A 4-bit destination starts every row on a byte of its own.
    Bytes palette(16 * 4, 0);
    // Three 4-bit pixels need 12 bits, hence 2 bytes per row. All palette entries are equal, so
    // each pixel becomes index 0. The third pixel fills only the low nibble of the second byte,
    // and the high nibble keeps the E of the canary: 0xE0.
    Bytes p4(2 * 2, CANARY);
    Bytes const argb = randomBytes(3 * 2 * 4, random);
    SurfaceFormat(SurfaceFormat::SURFACE_P4)
        .copyPixels(p4.data(), 2, SurfaceFormat::SURFACE_A8R8G8B8, palette.data(), SurfaceFormat::SURFACE_A8R8G8B8,
                    argb.data(), 12, SurfaceFormat(), nullptr, 3, 2);
    EXPECT_EQ(p4, (Bytes{0x00, 0xE0, 0x00, 0xE0}));
}

// Compressed sources of awkward sizes, read from buffers of exactly their memory usage and
// written into padded rows: every destination pixel equals the decoded image converted
// row by row, and the padding is never touched.
TEST(RectangleConversion, CompressedSourcesOfOddSizes)
{
    std::mt19937 random(8);
    SurfaceFormat::SurfaceFormatType const sources[] = {
        SurfaceFormat::SURFACE_DXT1, SurfaceFormat::SURFACE_DXT3, SurfaceFormat::SURFACE_DXT5,
        SurfaceFormat::SURFACE_ETC1_RGB_4BPP, SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP,
        SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP,
    };
    SurfaceFormat::SurfaceFormatType const destinations[] = {
        SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_B8G8R8,
        SurfaceFormat::SURFACE_L8, SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_A16B16G16R16F,
    };
    int const sizes[][2] = {{1, 1}, {3, 5}, {7, 2}, {5, 8}, {16, 8}, {2, 16}};
    Bytes const palette = randomBytes(256 * 4, random);
    SurfaceFormat const palfmt(SurfaceFormat::SURFACE_A8R8G8B8);
    SurfaceFormat const abgr(SurfaceFormat::SURFACE_A8B8G8R8);

    for (SurfaceFormat::SurfaceFormatType const type : sources)
        for (auto const& size : sizes)
        {
            SurfaceFormat const src(type);
            int const w = size[0], h = size[1];
            Bytes const data = randomBytes(static_cast<std::size_t>(src.getMemoryUsage(w, h)), random);
            // Relies on the DXT types coming before the other compressed types in the enumeration.
            bool const dxt = type <= SurfaceFormat::SURFACE_DXT5;
            // For DXT the pitch is the size of one row of blocks, got by asking for a height of 1:
            // DXT1 at width 5 gives two blocks, 16 bytes. The other compressed sources are passed
            // 0.
            int const srcPitch = dxt ? src.getMemoryUsage(w, 1) : 0;
            // The decoded image, through the path every destination shares.
            Bytes decoded(static_cast<std::size_t>(w) * h * 4);
            abgr.copyPixels(decoded.data(), w * 4, SurfaceFormat(), nullptr, src, data.data(), srcPitch, SurfaceFormat(),
                            nullptr, w, h);
            for (SurfaceFormat::SurfaceFormatType const dtype : destinations)
            {
                SurfaceFormat const dst(dtype);
                // No destination in the list has less than 8 bits per pixel, so the division
                // leaves no remainder. Five R5G6B5 pixels give 10 bytes and a pitch of 13.
                int const rowBytes = w * dst.bitsPerPixel() / 8;
                int const pitch = rowBytes + 3;
                Bytes out(static_cast<std::size_t>(pitch) * h, CANARY);
                dst.copyPixels(out.data(), pitch, palfmt, palette.data(), src, data.data(), srcPitch, SurfaceFormat(),
                               nullptr, w, h);
                for (int y = 0; y < h; ++y)
                {
                    // Only the decoded pixels of row y go in, so the expected bytes cannot depend
                    // on neighbouring rows or on the block layout.
                    Bytes row(rowBytes);
                    dst.copyPixels(row.data(), palfmt, palette.data(), abgr, decoded.data() + y * w * 4, SurfaceFormat(),
                                   nullptr, w);
                    ASSERT_EQ(Bytes(out.begin() + y * pitch, out.begin() + y * pitch + rowBytes), row)
                        << src.toString() << " " << w << "x" << h << " to " << dst.toString() << ", row " << y;
                    ASSERT_EQ(Bytes(out.begin() + y * pitch + rowBytes, out.begin() + (y + 1) * pitch), Bytes(3, CANARY))
                        << src.toString() << " " << w << "x" << h << " to " << dst.toString() << ", row " << y;
                }
            }
        }
}

// The source pointer is null, so a conversion that reads even one block or pixel would fail. Zero
// width with three rows and zero height with one column are tried separately, because a loop over
// rows alone would still run for the first.
TEST(RectangleConversion, EmptyRectanglesTouchNothing)
{
    Bytes out(4, CANARY);
    SurfaceFormat const argb(SurfaceFormat::SURFACE_A8R8G8B8);
    for (SurfaceFormat::SurfaceFormatType const type :
         {SurfaceFormat::SURFACE_DXT1, SurfaceFormat::SURFACE_ETC1_RGB_4BPP, SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP,
          SurfaceFormat::SURFACE_R8G8B8})
    {
        argb.copyPixels(out.data(), 4, SurfaceFormat(), nullptr, type, nullptr, 0, SurfaceFormat(), nullptr, 0, 3);
        argb.copyPixels(out.data(), 4, SurfaceFormat(), nullptr, type, nullptr, 0, SurfaceFormat(), nullptr, 1, 0);
    }
    EXPECT_EQ(out, Bytes(4, CANARY));
}
} // namespace
