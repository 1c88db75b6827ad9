#include <gr/gl/GL_Extensions.h>
#include <host/ExtensionList.h>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
bool hasGLExtension(std::string const& name)
{
    // A name with a blank could match two neighbouring words of the list.
    if (name.find(' ') != std::string::npos)
        return false;
    return host::hasExtension(reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS)), name.c_str());
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr
