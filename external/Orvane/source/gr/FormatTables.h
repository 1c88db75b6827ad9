#ifndef GR_FORMATTABLES_H
#define GR_FORMATTABLES_H

#include <gr/SurfaceFormat.h>

namespace gr
{
namespace detail
{
/** Per type: the type, bits per pixel, then the red, green, blue and alpha masks. */
extern int const FORMATDESC[SurfaceFormat::SURFACE_LAST][6];
extern char const* const FORMAT_NAMES[SurfaceFormat::SURFACE_LAST];

enum
{
    HDR_FORMATS = 6
};
/** Per floating-point type: the type, bits per channel, then the index of red, green, blue and alpha, or -1. */
extern int const HDR_INFO[HDR_FORMATS][6];

/** The HDR_INFO row of a floating-point type, or null for any other type. */
int const* hdrInfo(SurfaceFormat::SurfaceFormatType type);
bool isPaletted(SurfaceFormat::SurfaceFormatType type);
} // namespace detail
} // namespace gr

#endif
