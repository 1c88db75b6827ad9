/*
 * Ties one program to the render state parsed for it; begin starts the program before the state,
 * and end touches only the program.
 */
#include <gr/gl/GL2_Pass.h>

namespace gr
{
namespace gles2
{
GL_Pass::GL_Pass(std::string const& name) : m_name(name), m_program(new GL_Shader_Platform())
{
}

void GL_Pass::addProperty(std::string const& key, std::string const& value)
{
    m_state.parse(key, value);
}

void GL_Pass::begin()
{
    m_program->begin();
    m_state.begin(false);
}

void GL_Pass::end()
{
    m_program->end();
}

GL_Pass* GL_Pass::clone() const
{
    return new GL_Pass(*this);
}
} // namespace gles2
} // namespace gr
