/*
 * Keeps a private copy of a block of pixels along with its place, mip level and format, so the
 * caller's buffer may go once the constructor returns.
 */
#include <gr/gl/ShadowingSurfaceData.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
ShadowingSurfaceData::ShadowingSurfaceData(int x, int y, void const* data, int pitch, int level, int width,
                                           int height, SurfaceFormat const& format)
    : m_x(x), m_y(y), m_pitch(pitch), m_level(level), m_width(width), m_height(height), m_format(format)
{
    std::uint8_t const* bytes = static_cast<std::uint8_t const*>(data);
    // The format and size decide the byte count, not the pitch; data must hold that many.
    m_data.assign(bytes, bytes + format.getMemoryUsage(width, height));
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
