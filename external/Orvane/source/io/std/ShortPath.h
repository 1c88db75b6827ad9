#ifndef IO_STD_SHORTPATH_H
#define IO_STD_SHORTPATH_H

#include <string>

namespace io
{
namespace detail
{
/** A path for an open failure: whole up to 128 characters, else "... " and its last 124. */
std::string shortPath(std::string const& path);
} // namespace detail
} // namespace io

#endif
