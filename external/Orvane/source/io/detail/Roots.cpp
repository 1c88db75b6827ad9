#include <io/detail/Roots.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/throwError.h>
#include <cstring>

namespace io
{
namespace detail
{
namespace
{
std::string& bundleRoot()
{
    static std::string root = ".";
    return root;
}

std::string& appdataRoot()
{
    static std::string root = ".";
    return root;
}
} // namespace

void setBundlePath(std::string const& path)
{
    bundleRoot() = path;
}

void setAppdataPath(std::string const& path)
{
    appdataRoot() = path;
}

std::string bundlePath()
{
    return bundleRoot();
}

std::string appdataPath()
{
    return appdataRoot();
}

std::string rootedPath(std::string const& root, std::string const& name)
{
    std::string local = name;
    if (!local.empty() && local[0] == '/')
        local.erase(0, 1);
    // Names come from scripts and data files: one that climbs out of its root is refused.
    PathName const normal(local);
    char const* text = normal.toString();
    if (!std::strcmp(text, "..") || !std::strncmp(text, "../", 3))
        lang::throwError(IOException(lang::Format("Path {0} is outside of {1}", name, root)));
    return PathName(root, local).toString();
}
} // namespace detail
} // namespace io
