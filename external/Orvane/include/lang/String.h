#ifndef LANG_STRING_H
#define LANG_STRING_H

#include <string>
#include <vector>

namespace lang
{
/** Byte-wise string helpers; none of them depends on the locale. */
namespace string
{
/** Every byte lower-cased as in the C locale; bytes above 127 are kept. */
std::string tolower(std::string const& s);
/** Every byte upper-cased as in the C locale; bytes above 127 are kept. */
std::string toupper(std::string const& s);
/** Without leading and trailing blanks, newlines, tabs and carriage returns. */
std::string trim(std::string const& s);
/**
 * The pieces between the occurrences of sep, left to right without overlap. Empty pieces
 * count and the rest after the last separator is always added. An empty separator gives
 * the whole text as one piece.
 */
std::vector<std::string> split(std::string const& s, std::string const& sep);
/** Native UTF-16 to UTF-8; units that do not decode are skipped. */
std::string toUTF8string(std::basic_string<unsigned short> const& s);
/** UTF-8 to native UTF-16; bytes that do not decode and code points that cannot be encoded are skipped. */
std::basic_string<unsigned short> toUTF16string(std::string const& s);
} // namespace string
} // namespace lang

#endif
