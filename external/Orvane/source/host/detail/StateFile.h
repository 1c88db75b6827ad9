#ifndef HOST_DETAIL_STATEFILE_H
#define HOST_DETAIL_STATEFILE_H

#include <string>

namespace host
{
namespace detail
{
/** Creates the folder and its parents. @exception lang::Exception when one cannot be made. */
void makeFolders(std::string const& path);

/**
 * Reads a small file whole. Returns false when it does not exist.
 * @exception lang::Exception when it cannot be read or is larger than maxBytes.
 */
bool readFile(std::string const& path, size_t maxBytes, std::string& contents);

/**
 * Replaces the file through a temporary file in the same folder, synced before the rename, so
 * a reader sees the old contents or the new, never a part.
 * @exception lang::Exception when a step fails; the old file then stays.
 */
void replaceFile(std::string const& path, std::string const& contents);

/**
 * Creates the file with the contents unless it exists; atomic against other processes doing
 * the same. Returns false when the file was already there.
 * @exception lang::Exception when a step fails.
 */
bool createFileOnce(std::string const& path, std::string const& contents);
} // namespace detail
} // namespace host

#endif
