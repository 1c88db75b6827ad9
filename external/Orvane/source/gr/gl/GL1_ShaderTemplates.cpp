/*
 * Registers the built-in fixed-function shaders with a context. Each table row becomes one shader
 * with its flags and blend factors, which createShader can later find by name and clone.
 */
#include <gr/gl/GL1_ShaderTemplates.h>
#include <gr/gl/GL1_Shader_Default.h>
#include <gr/gl/GL_Context.h>
#include <lang/Ptr.h>

namespace gr
{
namespace gles1
{
namespace
{
struct Template
{
    char const* name;
    int flags;
    // The source factor depends on how colours are stored. Colour 0.8 at alpha 0.5 over white
    // gives 0.8 * 0.5 + 0.5 = 0.9 with GL_SRC_ALPHA; stored premultiplied as 0.4, it needs GL_ONE
    // for the same result.
    GLenum blendSrc;
    GLenum blendDst;
};

// Material colour, lighting, texture, no depth and no culling bits; ONE, ZERO draws opaque.
Template const TEMPLATES[] = {
    {"unlit-plain", 0x1000, GL_ONE, GL_ZERO},
    {"unlit-tex", 0x4000, GL_ONE, GL_ZERO},
    {"unlit-tex-alpha", 0xC000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"diff-plain", 0x3000, GL_ONE, GL_ZERO},
    {"diff-tex", 0x6000, GL_ONE, GL_ZERO},
    {"diff-tex-alpha", 0xB000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite", 0x1C000, GL_ONE, GL_ZERO},
    {"sprite-alpha", 0x1C000, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite-straightalpha", 0x1C000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite-plain", 0x19000, GL_ONE, GL_ZERO},
    {"sprite-alphaplain", 0x19000, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
    {"sprite-alpha-reversed", 0x1C000, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA},
    {"lines-debug", 0x9000, GL_ONE, GL_ZERO},
};
} // namespace

void createShadersTemplates(GL_Context* context)
{
    for (Template const& t : TEMPLATES)
    {
        lang::Ptr<GL_Shader_Default> shader = new GL_Shader_Default(context, t.name, t.flags);
        // Blending is set before registration, so the template is complete once the context can
        // clone it.
        shader->setBlend(static_cast<int>(t.blendSrc), static_cast<int>(t.blendDst));
        context->addShaderTemplate(shader);
    }
}
} // namespace gles1
} // namespace gr
