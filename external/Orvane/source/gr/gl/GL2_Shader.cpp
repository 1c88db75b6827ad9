#include <gr/gl/GL2_Shader.h>
#include <gr/gl/GL_Context.h>
#include <io/BundleInputStream.h>
#include <vector>

namespace gr
{
namespace gles2
{
GL_Shader::GL_Shader(GL_Context* context, std::string const& name, std::string const& path, int flags)
    : m_context(context), m_name(name), m_path(path), m_flags(flags), m_sort(SORT_NONE)
{
    io::BundleInputStream in(path);
    std::vector<char> buffer(4096);
    while (in.read(buffer.data(), static_cast<int>(buffer.size())) > 0)
    {
    }
}

GL_Shader::GL_Shader(GL_Shader const& other)
    : Shader(), m_context(other.m_context), m_name(other.m_name), m_path(other.m_path), m_flags(other.m_flags),
      m_sort(other.m_sort)
{
}

GL_Shader::~GL_Shader() {}

Shader* GL_Shader::clone() const
{
    return new GL_Shader(*this);
}

void GL_Shader::setTechnique(char const*) {}

bool GL_Shader::hasTechnique(char const*) const
{
    return false;
}

void GL_Shader::setTexture(ParamType, BaseTexture*) {}

void GL_Shader::setTexture(char const*, BaseTexture*) {}

void GL_Shader::setMatrix(ParamType, math::float4x4 const&) {}

void GL_Shader::setMatrix(char const*, math::float4x4 const&) {}

void GL_Shader::setMatrixArray(ParamType, math::float4x4**, int) {}

void GL_Shader::setVector(ParamType, math::float4 const&) {}

void GL_Shader::setVector(char const*, math::float4 const&) {}

void GL_Shader::setFloat(ParamType, float) {}

void GL_Shader::setFloat(char const*, float) {}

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

int GL_Shader::begin()
{
    return 0;
}

void GL_Shader::beginPass(int) {}

void GL_Shader::endPass() {}

void GL_Shader::end() {}
} // namespace gles2
} // namespace gr
