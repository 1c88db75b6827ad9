#ifndef GR_GL_SHADOWINGSURFACEDATA_H
#define GR_GL_SHADOWINGSURFACEDATA_H

#include <gr/SurfaceFormat.h>
#include <gr/gl/GL_Api.h>
#include <lang/Object.h>
#include <cstdint>
#include <vector>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/** One upload of a texture (GL_Texture::blt), kept so that it can be made again after a context loss. */
class ShadowingSurfaceData : public lang::Object
{
public:
    int m_x;
    int m_y;
    /** The pixel bytes, rows packed: getMemoryUsage of the format for width by height. */
    std::vector<std::uint8_t> m_data;
    /** The packed row size. */
    int m_pitch;
    int m_level;
    int m_width;
    int m_height;
    SurfaceFormat m_format;

    /** Copies the getMemoryUsage(width, height) bytes of data, whose rows are packed. */
    ShadowingSurfaceData(int x, int y, void const* data, int pitch, int level, int width, int height,
                         SurfaceFormat const& format);
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
