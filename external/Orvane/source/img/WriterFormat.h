#ifndef IMG_WRITERFORMAT_H
#define IMG_WRITERFORMAT_H

#include <gr/SurfaceFormat.h>
#include <lang/Assert.h>

namespace img
{
namespace detail
{
/** The writers convert rows without a palette, so their sources are plain pixel formats. */
inline void checkWriterFormat(gr::SurfaceFormat const& format)
{
    gr::SurfaceFormat::SurfaceFormatType const t = format.type();
    ORV_ASSERT(t != gr::SurfaceFormat::SURFACE_UNKNOWN && !format.compressed() &&
               t != gr::SurfaceFormat::SURFACE_P4 && t != gr::SurfaceFormat::SURFACE_P8);
}
} // namespace detail
} // namespace img

#endif
