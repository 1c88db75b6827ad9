#include <gr/gl/GL_Extensions.h>
#include <cstring>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
bool hasGLExtension(std::string const& name)
{
    if (name.empty() || name.find(' ') != std::string::npos)
        return false;
    char const* const all = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    for (char const* at = std::strstr(all, name.c_str()); at; at = std::strstr(at + 1, name.c_str()))
    {
        char const after = at[name.size()];
        if ((at == all || at[-1] == ' ') && (after == ' ' || after == '\0'))
            return true;
    }
    return false;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
