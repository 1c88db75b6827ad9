#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Primitive.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
// Lines, rectangles and circles become batched geometry once the batcher takes items; until
// then they draw nothing.
void GL_Context::drawLine2D(unsigned, int, int, int, int, int) {}

void GL_Context::fillRect2D(unsigned, int, int, int, int) {}

void GL_Context::fillCircle2D(unsigned, int, int, int) {}

Primitive* GL_Context::createPrimitive(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices,
                                       UsageFlags usage)
{
    return new GL_Primitive(this, type, vf, vertices, indices, usage);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
