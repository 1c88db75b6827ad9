/*
 * Hands out the four built-in 2D shaders, plain and sprite, with and without alpha, loading each
 * on first request. The getters pass their own member slot and a name fixed at compile time by the
 * OpenGL ES version to cachedShader, which fills an empty slot.
 */
#include <gr/Shader.h>
#include <gr/gl/GL_Context.h>
#include <io/PathName.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
namespace
{
#if ORVANE_GLES == 1
char const* const PLAIN = "sprite-plain";
char const* const PLAIN_ALPHA = "sprite-alphaplain";
char const* const SPRITE = "sprite";
char const* const SPRITE_ALPHA = "sprite-alpha";
#else
char const* const PLAIN = "2d-vertexcolor";
char const* const PLAIN_ALPHA = "2d-vertexcolor-alpha";
char const* const SPRITE = "2d-sprite";
char const* const SPRITE_ALPHA = "2d-sprite-alpha";
#endif
} // namespace

// The slot is taken by reference, so the loaded shader stays in the member and later calls skip
// createShader. If loading throws, the slot stays empty and the next call tries again.
Shader* GL_Context::cachedShader(lang::Ptr<Shader>& slot, char const* name)
{
    if (!slot)
        slot = createShader(io::PathName(shaderPath(), name).toString(), 0);
    return slot;
}

Shader* GL_Context::getPlainShader()
{
    return cachedShader(m_plainShader, PLAIN);
}

Shader* GL_Context::getPlainAlphaShader()
{
    return cachedShader(m_plainAlphaShader, PLAIN_ALPHA);
}

Shader* GL_Context::getSpriteShader()
{
    return cachedShader(m_spriteShader, SPRITE);
}

Shader* GL_Context::getSpriteAlphaShader()
{
    return cachedShader(m_spriteAlphaShader, SPRITE_ALPHA);
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
