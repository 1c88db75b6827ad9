/*
 * Text helpers that return new strings and leave their input as it was. Case changes touch ASCII
 * letters only, so the bytes of longer UTF-8 characters pass unchanged. The two UTF conversions
 * share one template, which decodes each code point with one UTFConverter and encodes it with
 * another; input that cannot be converted is left out rather than reported.
 */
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

// Walks the text one code point at a time: a position that does not decode is skipped by one
// unit, and a code point that cannot be encoded is dropped.
template <class Out, class In>
Out transcode(In const& s, UTFConverter::EncodingType from, UTFConverter::EncodingType to)
{
    typedef typename In::value_type InUnit;
    typedef typename Out::value_type OutUnit;
    UTFConverter const decoder(from);
    UTFConverter const encoder(to);
    Out out;
    InUnit const* p = s.data();
    InUnit const* const end = p + s.size();
    while (p < end)
    {
        int used = 0;
        int cp = 0;
        if (!decoder.decode(p, end, &used, &cp))
        {
            ++p;
            continue;
        }
        // The decoder counts bytes, but p moves in units: a surrogate pair uses 4 bytes, which is
        // 2 UTF-16 units.
        p += used / static_cast<int>(sizeof(InUnit));
        // Four bytes hold the longest form of a code point in both encodings: four UTF-8 units or
        // two UTF-16 units.
        OutUnit buf[4 / sizeof(OutUnit)];
        int written = 0;
        if (encoder.encode(buf, buf + sizeof(buf) / sizeof(OutUnit), &written, cp))
            out.append(buf, static_cast<size_t>(written) / sizeof(OutUnit));
    }
    return out;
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
    // Empty or all-blank text leaves here, so the search for the last character below is sure to
    // find one.
    if (first == std::string::npos)
        return std::string();
    std::string::size_type const last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// Empty pieces are kept, so joining the result with sep gives s again: "a,,b" split at "," gives
// "a", "" and "b", and an empty s gives one empty piece.
std::vector<std::string> split(std::string const& s, std::string const& sep)
{
    std::vector<std::string> pieces;
    // An empty separator would match at start without moving it forward, and the loop would not
    // end.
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
    return transcode<std::string>(s, UTFConverter::ENCODING_UTF16, UTFConverter::ENCODING_UTF8);
}

std::basic_string<unsigned short> toUTF16string(std::string const& s)
{
    return transcode<std::basic_string<unsigned short>>(s, UTFConverter::ENCODING_UTF8, UTFConverter::ENCODING_UTF16);
}
} // namespace string
} // namespace lang
