/*
 * Constant tables describing the surface formats, with small lookups over them. FORMATDESC and
 * FORMAT_NAMES have one entry per type in the same order, so a type can index both. HDR_INFO
 * covers just the floating-point types and has to be searched, which hdrInfo does.
 */
#include "FormatTables.h"

namespace gr
{
namespace detail
{
// A mask marks a channel's bits in the pixel value: 0x7E0 is the six green bits 5 to 10 of R5G6B5.
// Luminance types repeat one mask for red, green and blue. Paletted, compressed, floating-point
// and depth types have no masks, and the DXT rows also have 0 bits per pixel, so a size cannot be
// derived from that column. The mask 0xFF000000 is negative as an int; convert it to unsigned
// before shifting it down.
int const FORMATDESC[SurfaceFormat::SURFACE_LAST][6] = {
    {SurfaceFormat::SURFACE_UNKNOWN, 0, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {SurfaceFormat::SURFACE_B8G8R8, 24, 0xFF, 0xFF00, 0xFF0000, 0},
    {SurfaceFormat::SURFACE_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, static_cast<int>(0xFF000000u)},
    {SurfaceFormat::SURFACE_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {SurfaceFormat::SURFACE_X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {SurfaceFormat::SURFACE_A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, static_cast<int>(0xFF000000u)},
    {SurfaceFormat::SURFACE_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {SurfaceFormat::SURFACE_R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {SurfaceFormat::SURFACE_R6G6B6, 32, 0x3F000, 0xFC0, 0x3F, 0},
    {SurfaceFormat::SURFACE_P4, 4, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_P8, 8, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_L8, 8, 0xFF, 0xFF, 0xFF, 0},
    {SurfaceFormat::SURFACE_A8L8, 16, 0xFF, 0xFF, 0xFF, 0xFF00},
    {SurfaceFormat::SURFACE_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {SurfaceFormat::SURFACE_X4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0},
    {SurfaceFormat::SURFACE_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {SurfaceFormat::SURFACE_A4B4G4R4, 16, 0xF, 0xF0, 0xF00, 0xF000},
    {SurfaceFormat::SURFACE_R4G4B4A4, 16, 0xF000, 0xF00, 0xF0, 0xF},
    {SurfaceFormat::SURFACE_A1B5G5R5, 16, 0x1F, 0x3E0, 0x7C00, 0x8000},
    {SurfaceFormat::SURFACE_R5G5B5A1, 16, 0xF800, 0x7C0, 0x3E, 0x1},
    {SurfaceFormat::SURFACE_R3G3B2, 8, 0xE0, 0x1C, 0x3, 0},
    {SurfaceFormat::SURFACE_R3G2B3, 8, 0xE0, 0x18, 0x7, 0},
    {SurfaceFormat::SURFACE_A8, 8, 0, 0, 0, 0xFF},
    {SurfaceFormat::SURFACE_A8R3G3B2, 16, 0xE0, 0x1C, 0x3, 0xFF00},
    {SurfaceFormat::SURFACE_A8R3G2B3, 16, 0xE0, 0x18, 0x7, 0xFF00},
    {SurfaceFormat::SURFACE_DXT1, 0, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_DXT3, 0, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_DXT5, 0, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 2, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 2, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 4, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 4, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 4, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_R16F, 16, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_G16R16F, 32, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_A16B16G16R16F, 64, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_R32F, 32, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_G32R32F, 64, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_A32B32G32R32F, 128, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_D32, 32, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_D24, 24, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_D16, 16, 0, 0, 0, 0},
    {SurfaceFormat::SURFACE_D24S8, 32, 0, 0, 0, 0},
};

// Keep this in step with FORMATDESC. If SURFACE_LAST grows without a new entry here, the code
// still compiles, but the last name is null and names after the gap are shifted.
char const* const FORMAT_NAMES[SurfaceFormat::SURFACE_LAST] = {
    "UNKNOWN",
    "R8G8B8",
    "B8G8R8",
    "A8R8G8B8",
    "X8R8G8B8",
    "X8B8G8R8",
    "A8B8G8R8",
    "R5G6B5",
    "R5G5B5",
    "R6G6B6",
    "P4",
    "P8",
    "L8",
    "A8L8",
    "A1R5G5B5",
    "X4R4G4B4",
    "A4R4G4B4",
    "A4B4G4R4",
    "R4G4B4A4",
    "A1B5G5R5",
    "R5G5B5A1",
    "R3G3B2",
    "R3G2B3",
    "A8",
    "A8R3G3B2",
    "A8R3G2B3",
    "DXT1",
    "DXT3",
    "DXT5",
    "RGB_PVRTC_GL_2BPP",
    "RGBA_PVRTC_GL_2BPP",
    "RGB_PVRTC_GL_4BPP",
    "RGBA_PVRTC_GL_4BPP",
    "ETC1_RGB_4BPP",
    "R16F",
    "G16R16F",
    "A16B16G16R16F",
    "R32F",
    "G32R32F",
    "A32B32G32R32F",
    "D32",
    "D24",
    "D16",
    "D24S8",
};

// The second column counts one channel, not the pixel: A16B16G16R16F has 16 here and 64 in
// FORMATDESC, being four channels of 16. Test an index for -1 before using it, as R16F has only
// red.
int const HDR_INFO[HDR_FORMATS][6] = {
    {SurfaceFormat::SURFACE_R16F, 16, 0, -1, -1, -1},
    {SurfaceFormat::SURFACE_G16R16F, 16, 0, 1, -1, -1},
    {SurfaceFormat::SURFACE_A16B16G16R16F, 16, 0, 1, 2, 3},
    {SurfaceFormat::SURFACE_R32F, 32, 0, -1, -1, -1},
    {SurfaceFormat::SURFACE_G32R32F, 32, 0, 1, -1, -1},
    {SurfaceFormat::SURFACE_A32B32G32R32F, 32, 0, 1, 2, 3},
};

// The returned row belongs to the static table, so it stays valid and must not be freed. Depth
// types such as SURFACE_D32 are not listed and give null.
int const* hdrInfo(SurfaceFormat::SurfaceFormatType type)
{
    for (auto const& row : HDR_INFO)
    {
        if (row[0] == type)
            return row;
    }
    return nullptr;
}

// These are the two types whose pixels are palette indices, which is why their masks in FORMATDESC
// are 0.
bool isPaletted(SurfaceFormat::SurfaceFormatType type)
{
    return type == SurfaceFormat::SURFACE_P4 || type == SurfaceFormat::SURFACE_P8;
}
} // namespace detail
} // namespace gr
