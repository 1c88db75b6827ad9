/*
 * Handles URLs as plain text, cutting them at their delimiters. resolveUrl first settles the
 * references that need no path work, then splits the base with pathStart and joins origin, cleaned
 * path and suffix. filePathOf goes the other way, from a file URL to a local path. Apart from the
 * scheme lookup and the unescaping, which come from Launcher and WebEngine, everything is done
 * here and no state is kept.
 */
#include "Url.h"
#include <host/Launcher.h>
#include <host/WebEngine.h>
#include <lang/String.h>
#include <cstdio>
#include <vector>

namespace host
{
namespace web
{
namespace
{
/** Where the path starts: after "scheme://authority", or after "scheme:" when there is none. */
size_t pathStart(std::string const& url, size_t schemeLength)
{
    size_t const afterScheme = schemeLength + 1;
    if (url.compare(afterScheme, 2, "//") != 0)
        return afterScheme;
    size_t const end = url.find_first_of("/?#", afterScheme + 2);
    return end == std::string::npos ? url.size() : end;
}

/** Removes "." and ".." segments, as an absolute path is resolved. */
std::string removeDotSegments(std::string const& path)
{
    std::vector<std::string> kept;
    std::vector<std::string> const segments = lang::string::split(path, "/");
    for (size_t i = 0; i < segments.size(); ++i)
    {
        std::string const& segment = segments[i];
        bool const last = i + 1 == segments.size();
        if (segment == ".")
        {
            // A final "." or ".." names a directory; the empty segment keeps its slash, so
            // "/a/b/.." ends as "/a/".
            if (last)
                kept.push_back("");
        }
        else if (segment == "..")
        {
            // The first entry is never removed, so surplus ".." segments cannot climb above the
            // root.
            if (kept.size() > 1)
                kept.pop_back();
            if (last)
                kept.push_back("");
        }
        else
        {
            kept.push_back(segment);
        }
    }
    std::string joined;
    for (size_t i = 0; i < kept.size(); ++i)
        joined += (i ? "/" : "") + kept[i];
    return joined;
}
} // namespace

std::string escapeUrl(std::string const& url)
{
    std::string escaped;
    for (char ch : url)
    {
        // Without the cast, bytes above 0x7f could be negative and print as more than two digits.
        unsigned char const c = static_cast<unsigned char>(ch);
        // "%" passes through, so existing escapes are not escaped twice; a space passes too.
        if (c >= 0x20 && c < 0x7f)
        {
            escaped += ch;
            continue;
        }
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%%%02X", c);
        escaped += hex;
    }
    return escaped;
}

std::string withoutFragment(std::string const& url)
{
    return url.substr(0, url.find('#'));
}

std::string resolveUrl(std::string const& base, std::string const& reference)
{
    if (!Launcher::schemeOf(reference).empty())
        return reference;
    std::string const scheme = Launcher::schemeOf(base);
    if (scheme.empty())
        return reference;
    std::string const document = withoutFragment(base);
    if (reference.empty())
        return document;
    if (reference[0] == '#')
        return document + reference;
    if (reference.compare(0, 2, "//") == 0)
        return scheme + ":" + reference;
    std::string const withoutQuery = document.substr(0, document.find('?'));
    size_t const start = pathStart(withoutQuery, scheme.size());
    std::string const origin = withoutQuery.substr(0, start);
    if (reference[0] == '?')
        return withoutQuery + reference;
    std::string path = reference;
    if (reference[0] != '/')
    {
        size_t const slash = withoutQuery.rfind('/');
        path = (slash == std::string::npos || slash < start ? std::string("/") : withoutQuery.substr(start, slash + 1 - start)) +
               reference;
    }
    // Set aside so that dots and slashes in a query or fragment are not resolved as segments.
    size_t const tail = path.find_first_of("?#");
    std::string const suffix = tail == std::string::npos ? std::string() : path.substr(tail);
    return origin + removeDotSegments(path.substr(0, tail)) + suffix;
}

bool filePathOf(std::string const& url, std::string& path)
{
    if (Launcher::schemeOf(url) != "file")
        return false;
    std::string rest = url.substr(5);
    if (rest.compare(0, 2, "//") == 0)
    {
        size_t const slash = rest.find('/', 2);
        std::string const authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        if (!authority.empty() && authority != "localhost")
            return false;
        rest = slash == std::string::npos ? std::string("/") : rest.substr(slash);
    }
    if (rest.empty() || rest[0] != '/')
        return false;
    // Cut before unescaping, so an escaped "%3F" stays part of the file name. On false, path is
    // left untouched.
    path = WebEngine::unescape(rest.substr(0, rest.find_first_of("?#")));
    return true;
}
} // namespace web
} // namespace host
