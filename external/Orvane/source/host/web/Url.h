#ifndef HOST_WEB_URL_H
#define HOST_WEB_URL_H

#include <string>

namespace host
{
namespace web
{
/** The reference made absolute against the base URL, as a document's links resolve. */
std::string resolveUrl(std::string const& base, std::string const& reference);
/** Control bytes and those above 0x7e percent-escaped, as a browser's URL parser leaves any URL. */
std::string escapeUrl(std::string const& url);
/** The URL without its fragment. */
std::string withoutFragment(std::string const& url);
/** The local path of a file: URL (file:///path or file://localhost/path), escapes undone; false for any other URL. */
bool filePathOf(std::string const& url, std::string& path);
} // namespace web
} // namespace host

#endif
