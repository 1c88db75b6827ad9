#ifndef IO_DETAIL_ROOTS_H
#define IO_DETAIL_ROOTS_H

#include <string>

namespace io
{
namespace detail
{
/** The two file roots; each is "." until the shell sets it at launch. */
void setBundlePath(std::string const& path);
void setAppdataPath(std::string const& path);
std::string bundlePath();
std::string appdataPath();

/**
 * The path of name below root: one leading '/' dropped, joined and normalised.
 * @exception IOException when the normalised name climbs above the root.
 */
std::string rootedPath(std::string const& root, std::string const& name);
} // namespace detail
} // namespace io

#endif
