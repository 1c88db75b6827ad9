#include <gr/gl/GL_RenderBatcher.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
GL_RenderBatcher::GL_RenderBatcher(GL_Context* context) : m_context(context) {}

GL_RenderBatcher::~GL_RenderBatcher() {}

void GL_RenderBatcher::flush() {}

void GL_RenderBatcher::reset()
{
    m_image = nullptr;
    m_shader = nullptr;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
