/*
 * Reads a font description made of lines with a tag and key=value pairs into an FntFont. split
 * cuts up each line, and readFnt uses those tagged common, page and char while ignoring other
 * tags. Checks that relate characters to each other and to pages wait until the whole text is
 * read, so page lines may follow the characters that use them.
 */
#include <datatool/FntDescription.h>
#include <map>
#include <set>
#include <sstream>

namespace datatool
{
namespace
{
// One line's tag and its key=value pairs; a quoted value keeps its blanks.
struct Tagged
{
    std::string tag;
    std::map<std::string, std::string> values;
};

// The line page id=0 file="a b.png" gives the tag "page", id "0" and file "a b.png". Lines with
// ignored tags pass through here too, so a malformed one still throws.
Tagged split(Description const& d, std::string const& text, int line)
{
    Tagged out;
    std::size_t at = 0;
    auto skipBlanks = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r'))
            ++at;
    };
    skipBlanks();
    while (at < text.size() && text[at] != ' ' && text[at] != '\t' && text[at] != '\r')
        out.tag += text[at++];
    // Skipping blanks both at the start and after each pair leaves at on the first character of a
    // key, or at the end of the text, where trailing blanks finish the loop.
    for (skipBlanks(); at < text.size(); skipBlanks())
    {
        std::size_t const equals = text.find('=', at);
        std::size_t const blank = text.find_first_of(" \t\r", at);
        // A blank before the equals sign means the word has no value: in "width =5" the blank at 5
        // comes before the sign at 6. If there is no blank at all, blank - at is a huge count and
        // substr stops at the end of the text.
        if (equals == std::string::npos || (blank != std::string::npos && blank < equals))
            throw d.error(line, "expected key=value, not \"" + text.substr(at, blank - at) + "\"");
        std::string const key = text.substr(at, equals - at);
        at = equals + 1;
        std::string value;
        if (at < text.size() && text[at] == '"')
        {
            // There is no escape for a quote, so the next one closes the value.
            std::size_t const close = text.find('"', at + 1);
            if (close == std::string::npos)
                throw d.error(line, "the value of " + key + " has no closing quote");
            value = text.substr(at + 1, close - at - 1);
            at = close + 1;
        }
        else
        {
            // find_first_of gives npos for the last value on a line, and min turns that into the
            // text's size. "key=" yields an empty value.
            std::size_t const end = std::min(text.find_first_of(" \t\r", at), text.size());
            value = text.substr(at, end - at);
            at = end;
        }
        // A key repeated on one line keeps its last value.
        out.values[key] = value;
    }
    return out;
}

// Fetches a required key; its name also serves as the field name in range errors.
int number(Description const& d, Tagged const& t, char const* key, int line, int min, int max)
{
    auto const found = t.values.find(key);
    if (found == t.values.end())
        throw d.error(line, t.tag + " has no " + key);
    return d.number(found->second, line, key, min, max);
}
} // namespace

FntFont readFnt(Description const& d)
{
    FntFont font;
    bool common = false;
    std::istringstream in(d.text());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line)
    {
        Tagged const t = split(d, text, line);
        // Tags are compared whole, so a "chars" line is not taken for a "char" line. A second
        // common line replaces the values of the first.
        if (t.tag == "common")
        {
            font.lineHeight = number(d, t, "lineHeight", line, INT16_LOW, INT16_HIGH);
            font.base = number(d, t, "base", line, INT16_LOW, INT16_HIGH);
            common = true;
        }
        else if (t.tag == "page")
        {
            FntPage page;
            page.id = number(d, t, "id", line, 0, INT16_HIGH);
            auto const file = t.values.find("file");
            if (file == t.values.end() || file->second.empty())
                throw d.error(line, "page has no file");
            page.file = file->second;
            page.line = line;
            // Ids must be unique because buildFont stores its page images in a map keyed by id.
            for (FntPage const& p : font.pages)
            {
                if (p.id == page.id)
                    throw d.error(line, "page " + std::to_string(page.id) + " is already listed on line " +
                                            std::to_string(p.line));
            }
            font.pages.push_back(page);
        }
        else if (t.tag == "char")
        {
            FntChar c;
            c.line = line;
            // Ids span the unsigned 16-bit range, while the other fields stay within the signed
            // one.
            c.id = number(d, t, "id", line, 0, 65535);
            c.x = number(d, t, "x", line, 0, INT16_HIGH);
            c.y = number(d, t, "y", line, 0, INT16_HIGH);
            c.width = number(d, t, "width", line, 0, INT16_HIGH);
            c.height = number(d, t, "height", line, 0, INT16_HIGH);
            c.xoffset = number(d, t, "xoffset", line, INT16_LOW, INT16_HIGH);
            c.yoffset = number(d, t, "yoffset", line, INT16_LOW, INT16_HIGH);
            c.xadvance = number(d, t, "xadvance", line, 0, INT16_HIGH);
            // A character without a page key is put on page 0, which must still be listed by a
            // page line.
            c.page = t.values.count("page") ? number(d, t, "page", line, 0, INT16_HIGH) : 0;
            font.chars.push_back(c);
        }
    }
    if (!common)
        throw Error(d.file() + ": no \"common\" line with lineHeight and base");
    // Maps each id to the line that described it, for the duplicate error.
    std::map<int, int> seen;
    for (FntChar const& c : font.chars)
    {
        auto const earlier = seen.find(c.id);
        if (earlier != seen.end())
            throw d.error(c.line, "char " + std::to_string(c.id) + " is already described on line " +
                                      std::to_string(earlier->second));
        seen[c.id] = c.line;
        bool listed = false;
        for (FntPage const& p : font.pages)
            listed = listed || p.id == c.page;
        if (!listed)
            throw d.error(c.line, "char " + std::to_string(c.id) + " is on page " + std::to_string(c.page) +
                                      ", which no page line lists");
    }
    return font;
}
} // namespace datatool
