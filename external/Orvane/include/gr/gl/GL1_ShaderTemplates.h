#ifndef GR_GL_GL1_SHADERTEMPLATES_H
#define GR_GL_GL1_SHADERTEMPLATES_H

namespace gr
{
namespace gles1
{
class GL_Context;

/** Registers the built-in fixed-function templates with the context (addShaderTemplate). */
void createShadersTemplates(GL_Context* context);
} // namespace gles1
} // namespace gr

#endif
