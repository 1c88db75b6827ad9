/*
 * Draws 2D lines, rectangles and circles by turning pixel coordinates into clip coordinates and
 * queueing them in the batcher. The path is the same in the three shapes: place the points with
 * the scale and other settings of m_renderState2D, drop the shape if it is off screen, choose a
 * shader by opacity, then render. GL sees the result only when the batcher flushes.
 */
#include "GL_Placement2D.h"
#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Primitive.h>
#include <algorithm>
#include <cmath>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
// A circle is 16 quads of two fan triangles each: 32 segments, whose 33 rim points (the last
// equal to the first) are kept here once.
int const CIRCLE_QUADS = 16;
int const RIM_POINTS = 2 * CIRCLE_QUADS + 1;

struct CircleTable
{
    float cos[RIM_POINTS];
    float sin[RIM_POINTS];

    CircleTable()
    {
        // The angle one quad covers, pi/8. Points lie half a step apart, so point 8 is at pi/2 and
        // point 32 is back at a full turn.
        double const step = 3.14159265358979323846 / 8;
        for (int i = 0; i < RIM_POINTS; ++i)
        {
            double const a = i * step / 2;
            cos[i] = static_cast<float>(std::cos(a));
            sin[i] = static_cast<float>(std::sin(a));
        }
    }
};

// Built on the first call and shared after that, so the sines and cosines are computed once.
CircleTable const& circleTable()
{
    static CircleTable const table;
    return table;
}

// Opaque colours under a full alpha factor draw without blending.
Shader* plainShader(GL_Context& context, math::float4 const& colour)
{
    // Colour components run to 255 here while the alpha factor runs to 1, so an alpha of 254 or a
    // factor of 0.5 both pick the blending shader.
    return colour.w == 255 && context.getRenderState2D().alphaFactor == 1 ? context.getPlainShader()
                                                                           : context.getPlainAlphaShader();
}
} // namespace

void GL_Context::drawLine2D(unsigned color, int x0, int y0, int x1, int y1, int width)
{
    // Without this, a line of no length would divide by zero below.
    if (x0 == x1 && y0 == y1)
        return;
    RenderState2D const& state = m_renderState2D;
    Placement2D const placement(state, m_width, m_height);
    float const dx = static_cast<float>(x1 - x0);
    float const dy = static_cast<float>(y1 - y0);
    math::float3 const points[2] = {placement.place(static_cast<float>(x0), static_cast<float>(y0), 0, 0),
                                    placement.place(static_cast<float>(x0), static_cast<float>(y0), dx, dy)};
    if (Placement2D::offScreen(points, 2))
        return;
    math::float4 const c = Placement2D::color(color);
    math::float4 const colors[2] = {c, c};
    // The scale across the line scales its thickness. The squares of a unit direction may sum
    // to a hair below 1, which must not truncate a whole width away.
    float const length = std::sqrt(dx * dx + dy * dy);
    float const ux = dx / length;
    float const uy = dy / length;
    // With width 4 and a scale of 2 in x and 1 in y, a horizontal line stays 4 thick, a vertical
    // one becomes 8 and a 45 degree one 6. The result never drops below 1.
    float const scaled = static_cast<float>(width) * (state.scale.y * ux * ux + state.scale.x * uy * uy);
    int const lineWidth = std::max(1, static_cast<int>(scaled + 1e-3f));
    Shader* const shader = plainShader(*this, c);
    m_batcher.render(GL_RenderBatcher::TYPE_LINE, shader, points, nullptr, colors, nullptr, lineWidth);
}

void GL_Context::fillRect2D(unsigned color, int x, int y, int width, int height)
{
    RenderState2D const& state = m_renderState2D;
    math::float3 corners[4];
    Placement2D(state, m_width, m_height)
        .placeRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                   static_cast<float>(height), corners);
    if (Placement2D::offScreen(corners, 4))
        return;
    math::float4 const c = Placement2D::color(color);
    math::float4 const colors[4] = {c, c, c, c};
    Shader* const shader = plainShader(*this, c);
    m_batcher.render(GL_RenderBatcher::TYPE_QUAD, shader, corners, nullptr, colors, nullptr, 1);
}

void GL_Context::fillCircle2D(unsigned color, int x, int y, int radius)
{
    RenderState2D const& state = m_renderState2D;
    math::float3 const centre =
        Placement2D(state, m_width, m_height).place(static_cast<float>(x), static_cast<float>(y), 0, 0);
    // The radius is scaled but not rotated.
    float const rx = radius * 2 * state.scale.x / m_width;
    float const ry = -radius * 2 * state.scale.y / m_height;
    CircleTable const& table = circleTable();
    math::float3 rim[RIM_POINTS + 1];
    for (int i = 0; i < RIM_POINTS; ++i)
        rim[i] = math::float3(centre.x + rx * table.cos[i], centre.y + ry * table.sin[i], Placement2D::Z);
    // The extra slot holds the centre so that the off-screen test sees it together with the rim.
    rim[RIM_POINTS] = centre;
    if (Placement2D::offScreen(rim, RIM_POINTS + 1))
        return;
    math::float4 const c = Placement2D::color(color);
    math::float4 const colors[4] = {c, c, c, c};
    Shader* const shader = plainShader(*this, c);
    for (int k = 0; k < CIRCLE_QUADS; ++k)
    {
        // The corners are in strip order, so the two triangles share the edge from the centre to
        // the middle rim point. The last quad uses points 30, 31 and 32, which is why the closing
        // point is stored.
        math::float3 const corners[4] = {rim[2 * k], centre, rim[2 * k + 1], rim[2 * k + 2]};
        m_batcher.render(GL_RenderBatcher::TYPE_QUAD, shader, corners, nullptr, colors, nullptr, 1);
    }
}

Primitive* GL_Context::createPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices,
                                       UsageFlags usage)
{
    return new GL_Primitive(this, type, vf, vertices, indices, usage);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
