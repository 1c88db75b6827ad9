#include <gr/gl/GL1_ShaderTemplates.h>
#include <gr/gl/GL_Context.h>

namespace gr
{
namespace gles1
{
// The fixed-function templates register themselves here once they exist.
void createShadersTemplates(GL_Context*) {}
} // namespace gles1
} // namespace gr
