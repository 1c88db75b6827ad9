#include <gr/gl/GL_Context.h>
#include <gr/gl/GL_Primitive.h>
#include <lang/Assert.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
GL_Primitive::GL_Primitive(GL_Context* context, PrimType type, VertexFormat const& vf, int vertices, int indices,
                           int usage)
    : m_context(context), m_type(type), m_usage(usage)
{
    VertexFormat aligned = vf;
    aligned.setAlignEach(4);
    setFormat(aligned, vertices, indices);
}

GL_Primitive::~GL_Primitive() {}

void GL_Primitive::render()
{
    ORV_ASSERT(!"Not implemented!");
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
