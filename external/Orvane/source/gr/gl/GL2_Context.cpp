/*
 * Creates effect shaders and keeps them by base name, so an effect that loads is parsed once and
 * later requests get clones.
 */
#include <gr/gl/GL2_Shader.h>
#include <gr/gl/GL_Context.h>
#include <io/PathName.h>

namespace gr
{
namespace gles2
{
Shader* GL_Context::createShader(std::string const& path, int flags)
{
    io::PathName const pathName(path);
    std::string const key = pathName.basename();
    std::map<std::string, lang::Ptr<Shader>>::const_iterator const found = m_shaders.find(key);
    // A hit ignores the flags passed in; the clone carries those of the kept shader.
    if (found != m_shaders.end() && found->second)
        return found->second->clone();
    // A failing effect throws here, before anything is kept.
    std::string const file = io::PathName(pathName.parent().toString(), key + ".fx").toString();
    lang::Ptr<Shader> shader = new GL_Shader(this, key, file, flags);
    m_shaders[key] = shader;
    return shader;
}
} // namespace gles2
} // namespace gr
