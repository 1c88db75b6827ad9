/*
 * Keeps the fixed-function shader templates and the world and view matrices of a context. Shaders
 * are handed out as clones of templates registered under their names. The matrix setters only mark
 * the combined matrix stale; it is multiplied when next applied.
 */
#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/gl/GL_Context.h>
#include <io/PathName.h>
#include <lang/Assert.h>
#include <lang/throwError.h>

namespace gr
{
namespace gles1
{
Shader* GL_Context::createShader(std::string const& path, int)
{
    // A miss leaves an empty entry behind, which later requests take for a miss again.
    lang::Ptr<Shader>& entry = m_shaders[io::PathName(path).basename()];
    if (!entry)
        lang::throwError(GraphicsException(lang::Format("Shader template {0} not found", path)));
    return entry->clone();
}

// The name must equal the basename that createShader extracts from a path. Adding a second
// template of the same name replaces the first.
void GL_Context::addShaderTemplate(Shader* shader)
{
    ORV_ASSERT(shader);
    m_shaders[shader->name()] = shader;
}

void GL_Context::setWorldMatrix(math::float4x4 const& world)
{
    m_worldMatrix = world;
    m_modelViewDirty = true;
}

void GL_Context::setViewMatrix(math::float4x4 const& view)
{
    m_viewMatrix = view;
    m_modelViewDirty = true;
}

void GL_Context::applyModelViewMatrix(math::float4 const& scaleBias)
{
    if (m_modelViewDirty)
    {
        m_modelView = m_viewMatrix * m_worldMatrix;
        m_modelViewDirty = false;
    }
    // Work on a copy, so the cached product stays free of this scale and bias.
    math::float4x4 m = m_modelView;
    // The bias must be added before the columns are scaled. With identity matrices, scale 2 and x
    // bias 3, x = 1 becomes 2 * 1 + 3 = 5.
    for (int row = 0; row < 3; ++row)
        m.m[row][3] += m.m[row][0] * scaleBias.y + m.m[row][1] * scaleBias.z + m.m[row][2] * scaleBias.w;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            m.m[row][column] *= scaleBias.x;
    GL_State::sm_current.m_pendingMatrixMode = GL_MODELVIEW;
    GL_State::loadMatrixf(m);
}

void GL_Context::applyViewMatrix()
{
    GL_State::sm_current.m_pendingMatrixMode = GL_MODELVIEW;
    GL_State::loadMatrixf(m_viewMatrix);
}
} // namespace gles1
} // namespace gr
