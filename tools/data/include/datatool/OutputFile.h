#ifndef DATATOOL_OUTPUTFILE_H
#define DATATOOL_OUTPUTFILE_H

#include <string>
#include <vector>

namespace datatool
{
/**
 * Writes the bytes to "<path>.tmp" and renames it over path, so that a failed run never
 * leaves a half-written file; Error naming the path when it fails.
 */
void writeOutputFile(std::string const& path, std::vector<char> const& bytes);
} // namespace datatool

#endif
