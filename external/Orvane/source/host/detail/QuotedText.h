#ifndef HOST_DETAIL_QUOTEDTEXT_H
#define HOST_DETAIL_QUOTEDTEXT_H

#include <string>

namespace host
{
namespace detail
{
/** The text in double quotes, with the escapes \\ \" \n \r \t. */
std::string quote(std::string const& text);

/**
 * Reads back what quote() wrote: text must start and end with a double quote and hold no
 * other unescaped one. False for anything else.
 */
bool unquote(std::string const& text, std::string& out);
} // namespace detail
} // namespace host

#endif
