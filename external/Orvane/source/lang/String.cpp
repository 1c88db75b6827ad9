#include <lang/String.h>
#include <lang/UTFConverter.h>

namespace lang
{
namespace string
{
namespace
{
// The C locale's rules, whatever locale the process has set.
char lowerC(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

char upperC(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

std::string tolower(std::string const& s)
{
    std::string out(s);
    for (char& c : out)
        c = lowerC(c);
    return out;
}

std::string toupper(std::string const& s)
{
    std::string out(s);
    for (char& c : out)
        c = upperC(c);
    return out;
}

std::string trim(std::string const& s)
{
    char const* const blanks = " \n\t\r";
    std::string::size_type const first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    std::string::size_type const last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

std::vector<std::string> split(std::string const& s, std::string const& sep)
{
    std::vector<std::string> pieces;
    if (sep.empty())
    {
        pieces.push_back(s);
        return pieces;
    }
    std::string::size_type start = 0;
    for (std::string::size_type at = s.find(sep); at != std::string::npos; at = s.find(sep, start))
    {
        pieces.push_back(s.substr(start, at - start));
        start = at + sep.size();
    }
    pieces.push_back(s.substr(start));
    return pieces;
}

std::string toUTF8string(std::basic_string<unsigned short> const& s)
{
    UTFConverter const decoder(UTFConverter::ENCODING_UTF16);
    UTFConverter const encoder(UTFConverter::ENCODING_UTF8);
    std::string out;
    unsigned short const* p = s.data();
    unsigned short const* const end = p + s.size();
    while (p < end)
    {
        int used = 0;
        int cp = 0;
        if (!decoder.decode(p, end, &used, &cp))
        {
            ++p;
            continue;
        }
        p += used / 2;
        char buf[4];
        int written = 0;
        if (encoder.encode(buf, buf + sizeof(buf), &written, cp))
            out.append(buf, static_cast<size_t>(written));
    }
    return out;
}

std::basic_string<unsigned short> toUTF16string(std::string const& s)
{
    UTFConverter const decoder(UTFConverter::ENCODING_UTF8);
    UTFConverter const encoder(UTFConverter::ENCODING_UTF16);
    std::basic_string<unsigned short> out;
    char const* p = s.data();
    char const* const end = p + s.size();
    while (p < end)
    {
        int used = 0;
        int cp = 0;
        if (!decoder.decode(p, end, &used, &cp))
        {
            ++p;
            continue;
        }
        p += used;
        unsigned short buf[2];
        int written = 0;
        if (encoder.encode(buf, buf + 2, &written, cp))
            out.append(buf, static_cast<size_t>(written / 2));
    }
    return out;
}
} // namespace string
} // namespace lang
