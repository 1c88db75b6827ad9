/*
 * Neutral defaults for a fixed-function shader: locking and matrix setters do nothing, and getters
 * return empty values. Any technique name is accepted, so callers that select techniques need no
 * special case here.
 */
#include <gr/gl/GL1_Shader.h>

namespace gr
{
namespace gles1
{
GL_Shader::GL_Shader() {}

GL_Shader::~GL_Shader() {}

void GL_Shader::lock(LockType) {}

void GL_Shader::unlock() {}

bool GL_Shader::setTechnique(char const*)
{
    return true;
}

bool GL_Shader::hasTechnique(char const*) const
{
    return true;
}

// Parameters are turned into names, so both ways of setting a texture end in the overload that
// takes a name.
void GL_Shader::setTexture(ParamType param, BaseTexture* texture)
{
    setTexture(toString(param), texture);
}

void GL_Shader::setFloat(ParamType param, float value)
{
    setFloat(toString(param), value);
}

void GL_Shader::setMatrix(char const*, math::float4x4 const&) {}

void GL_Shader::setMatrixArray(ParamType, math::float4x4**, int) {}

BaseTexture* GL_Shader::getTexture(char const*) const
{
    return nullptr;
}

math::float4x4 GL_Shader::getMatrix(char const*) const
{
    return math::float4x4();
}

math::float4 GL_Shader::getVector(char const*) const
{
    return math::float4();
}

float GL_Shader::getFloat(char const*) const
{
    return 0.f;
}
} // namespace gles1
} // namespace gr
