#ifndef BUNDLETOOL_SEVENZIPWRITER_H
#define BUNDLETOOL_SEVENZIPWRITER_H

#include <string>
#include <vector>

namespace bundletool
{
/**
 * A 7z archive (LZMA, written by libarchive) of one file entry with the name and contents.
 * @exception datatool::Error when libarchive fails.
 */
std::vector<unsigned char> packOneEntry(std::string const& entryName, std::vector<char> const& contents);
} // namespace bundletool

#endif
