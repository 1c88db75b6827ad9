/*
 * Shortens a long path from the front, keeping the file name's end.
 */
#include "ShortPath.h"

namespace io
{
namespace detail
{
std::string shortPath(std::string const& path)
{
    if (path.size() <= 128)
        return path;
    return "... " + path.substr(path.size() - 124);
}
} // namespace detail
} // namespace io
