#ifndef GR_GL_GL_PLACEMENT2D_H
#define GR_GL_GL_PLACEMENT2D_H

#include <gr/RenderState2D.h>
#include <gr/gl/GL_Api.h>
#include <math/float3.h>
#include <math/float4.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/**
 * Where 2D drawing lands: pixels from the top-left corner under a render state, and then
 * device coordinates, in which the batcher collects its items. The scale acts about the
 * screen's top-left corner after translation and rotation.
 */
class Placement2D
{
public:
    static constexpr float Z = 0.001f;

    Placement2D(RenderState2D const& state, int width, int height) : m_s(state), m_width(width), m_height(height) {}

    /** The pixel (x, y) in device coordinates. */
    math::float3 device(float x, float y) const
    {
        return math::float3(x * 2 * m_s.scale.x / m_width - 1, 1 - y * 2 * m_s.scale.y / m_height, Z);
    }

    /** The point (u, v) of a shape whose origin is (x, y), translated and rotated about the pivot. */
    math::float3 place(float x, float y, float u, float v) const
    {
        float const px = m_s.pivot.x;
        float const py = m_s.pivot.y;
        float const dx = u - px;
        float const dy = v - py;
        float const X = x + m_s.translation.x + px + m_s.rotation[0][0] * dx + m_s.rotation[1][0] * dy;
        float const Y = y + m_s.translation.y + py + m_s.rotation[0][1] * dx + m_s.rotation[1][1] * dy;
        return device(X, Y);
    }

    /** The four corners of a w by h rectangle at (x, y), top-left, top-right, bottom-left, bottom-right. */
    void placeRect(float x, float y, float w, float h, math::float3* corners) const
    {
        corners[0] = place(x, y, 0, 0);
        corners[1] = place(x, y, w, 0);
        corners[2] = place(x, y, 0, h);
        corners[3] = place(x, y, w, h);
    }

    /**
     * The corners of a sprite quad: without an angle translation alone places it (rotation and
     * pivot are ignored). Returns false when the quad lies off the screen.
     */
    bool placeSprite(float x, float y, float w, float h, math::float3* corners) const
    {
        if (m_s.angle != 0)
        {
            placeRect(x, y, w, h, corners);
            return !offScreen(corners, 4);
        }
        float const left = x + m_s.translation.x;
        float const top = y + m_s.translation.y;
        corners[0] = device(left, top);
        corners[1] = device(left + w, top);
        corners[2] = device(left, top + h);
        corners[3] = device(left + w, top + h);
        bool const outX = m_s.scale.x >= 0 ? corners[1].x < -1 || corners[0].x >= 1
                                           : corners[0].x < -1 || corners[1].x >= 1;
        bool const outY = m_s.scale.y >= 0 ? corners[2].y > 1 || corners[0].y <= -1
                                           : corners[0].y > 1 || corners[2].y <= -1;
        return !outX && !outY;
    }

    /**
     * Whether the bounding box of the points lies off the screen. A box that only touches the
     * left or the bottom edge from outside is kept.
     */
    static bool offScreen(math::float3 const* points, int count)
    {
        float minX = points[0].x;
        float maxX = minX;
        float minY = points[0].y;
        float maxY = minY;
        for (int i = 1; i < count; ++i)
        {
            minX = points[i].x < minX ? points[i].x : minX;
            maxX = points[i].x > maxX ? points[i].x : maxX;
            minY = points[i].y < minY ? points[i].y : minY;
            maxY = points[i].y > maxY ? points[i].y : maxY;
        }
        return maxY < -1 || maxX < -1 || minX >= 1 || minY >= 1;
    }

    /** 0xAARRGGBB as four channels of 0 to 255. */
    static math::float4 color(unsigned argb)
    {
        return math::float4(static_cast<float>((argb >> 16) & 0xFF), static_cast<float>((argb >> 8) & 0xFF),
                            static_cast<float>(argb & 0xFF), static_cast<float>(argb >> 24));
    }

private:
    RenderState2D const& m_s;
    int m_width;
    int m_height;
};
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
