/*
 * Writes text as a double-quoted string and reads it back, with unquote() refusing any escape that
 * quote() does not produce.
 */
#include "QuotedText.h"

namespace host
{
namespace detail
{
std::string quote(std::string const& text)
{
    std::string out = "\"";
    for (char c : text)
    {
        switch (c)
        {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

bool unquote(std::string const& text, std::string& out)
{
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    // When a later check fails, out is left holding the part decoded so far.
    out.clear();
    for (size_t i = 1; i + 1 < text.size(); ++i)
    {
        char c = text[i];
        if (c == '"')
            return false;
        if (c == '\\')
        {
            // The character after the backslash must come before the closing quote; otherwise that
            // quote is itself escaped and the string has no end.
            if (i + 2 >= text.size())
                return false;
            switch (text[++i])
            {
            case '\\': c = '\\'; break;
            case '"': c = '"'; break;
            case 'n': c = '\n'; break;
            case 'r': c = '\r'; break;
            case 't': c = '\t'; break;
            default: return false;
            }
        }
        out += c;
    }
    return true;
}
} // namespace detail
} // namespace host
