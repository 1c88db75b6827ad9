#include <io/detail/Roots.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/throwError.h>
#include <algorithm>
#include <vector>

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

// A path as the file system resolves it, links aside: whether it starts at '/', how many ".."
// of a relative path climb above its start, and the components left.
struct Resolved
{
    bool absolute;
    int ups;
    std::vector<std::string> parts;
};

Resolved resolve(std::string const& path)
{
    Resolved resolved{!path.empty() && path[0] == '/', 0, {}};
    size_t start = 0;
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string const part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!resolved.parts.empty())
                resolved.parts.pop_back();
            else if (!resolved.absolute)
                ++resolved.ups;
        }
        else if (!part.empty() && part != ".")
        {
            resolved.parts.push_back(part);
        }
        start = end + 1;
    }
    return resolved;
}

bool isWithin(Resolved const& path, Resolved const& root)
{
    return path.absolute == root.absolute && path.ups == root.ups && path.parts.size() >= root.parts.size() &&
           std::equal(root.parts.begin(), root.parts.end(), path.parts.begin());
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
    // Names come from scripts and data files: one that climbs out of its root is refused, and so
    // is one that joins into a path elsewhere (".//x" normalises to "/x" below the root ".").
    std::string const joined = PathName(root, local).toString();
    if (resolve(PathName(local).toString()).ups > 0 || !isWithin(resolve(joined), resolve(PathName(root).toString())))
        lang::throwError(IOException(lang::Format("Path {0} is outside of {1}", name, root)));
    return joined;
}
} // namespace detail
} // namespace io
