/*
 * Starts 2D drawing state as an identity transform, with a clip rectangle reaching 32000 units
 * each way from zero.
 */
#include <gr/RenderState2D.h>

namespace gr
{
RenderState2D::RenderState2D()
    : clipRect(-32000, -32000, 32000, 32000), rotation{{1, 0}, {0, 1}}, translation(0, 0), scale(1, 1), pivot(0, 0),
      reserved0(0), reserved1(0), alphaFactor(1), colorSaturation(1), angle(0), worldCoordinates(false),
      worldTransform(1), reservedFlag(true), reservedInt0(1), reservedInt1(5)
{
}
} // namespace gr
