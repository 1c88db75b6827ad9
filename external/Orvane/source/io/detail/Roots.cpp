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

bool climbsAboveStart(char const* path)
{
    int depth = 0;
    for (char const* p = path; *p;)
    {
        size_t const length = std::strcspn(p, "/");
        if (length == 2 && p[0] == '.' && p[1] == '.')
        {
            if (--depth < 0)
                return true;
        }
        else if (length > 0 && !(length == 1 && p[0] == '.'))
        {
            ++depth;
        }
        p += length;
        if (*p)
            ++p;
    }
    return false;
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
    // Normalisation leaves some ".." unfolded (after an empty component, "a//../.."), so
    // the depth is counted the way the file system resolves the components.
    if (climbsAboveStart(PathName(local).toString()))
        lang::throwError(IOException(lang::Format("Path {0} is outside of {1}", name, root)));
    return PathName(root, local).toString();
}
} // namespace detail
} // namespace io
