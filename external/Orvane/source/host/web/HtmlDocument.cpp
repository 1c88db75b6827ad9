/*
 * Picks the title and the JavaScript out of HTML text in one forward scan, without building a
 * tree. parse moves a single index from "<" to "<"; when a title or script tag begins there,
 * readAttributes consumes the tag, findEndTag finds where the content stops, and the scan resumes
 * behind the end tag. Markup inside a script or title is therefore never scanned as markup. The
 * helpers hold no state between calls, and unclosed constructs run to the end of the text instead
 * of failing.
 */
#include "HtmlDocument.h"
#include <lang/String.h>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace host
{
namespace web
{
namespace
{
// A fixed set instead of std::isspace, so the locale plays no part and chars with a negative value
// can be passed.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Folds ASCII letters only; the bytes of a UTF-8 sequence pass through unchanged.
char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/** Whether the text at pos is the word, in any case. */
bool startsWith(std::string const& text, size_t pos, char const* word)
{
    // Only the text is folded below, so the word itself must be given in lower case.
    size_t const n = std::strlen(word);
    if (pos + n > text.size())
        return false;
    for (size_t i = 0; i < n; ++i)
        if (lower(text[pos + i]) != word[i])
            return false;
    return true;
}

/** Where "</name" starts at or after pos, in any case; the text's end when there is none. */
size_t findEndTag(std::string const& text, size_t pos, char const* name)
{
    std::string const tag = std::string("</") + name;
    // Each failed match resumes two characters on, just behind the "</" already looked at.
    for (size_t i = text.find("</", pos); i != std::string::npos; i = text.find("</", i + 2))
        if (startsWith(text, i, tag.c_str()))
            return i;
    return text.size();
}

void appendUTF8(std::string& out, unsigned long cp)
{
    // Zero, surrogates and values past the Unicode range have no valid UTF-8 form here and become
    // the replacement character U+FFFD.
    if (cp == 0 || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
        cp = 0xfffd;
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xc0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    else if (cp < 0x10000)
    {
        // U+20AC gives 0xe2 0x82 0xac: the top 4 bits, the middle 6 and the low 6.
        out += static_cast<char>(0xe0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
    else
    {
        out += static_cast<char>(0xf0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (cp & 0x3f));
    }
}

/** The common named entities and numeric references; anything else stays as written. */
std::string decodeEntities(std::string const& text)
{
    static char const* const NAMES[][2] = {{"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xc2\xa0"}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The end of the text stands for "no reference starts here", both for ordinary characters
        // and for an "&" without a later semicolon.
        size_t const semicolon = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // At most nine characters may stand between "&" and ";", so a plain "&" is not paired with
        // a distant semicolon.
        if (semicolon == std::string::npos || semicolon - i > 10)
        {
            out += text[i];
            continue;
        }
        std::string const name = text.substr(i + 1, semicolon - i - 1);
        bool decoded = false;
        if (name.size() > 1 && name[0] == '#')
        {
            bool const hex = name[1] == 'x' || name[1] == 'X';
            std::string const digits = name.substr(hex ? 2 : 1);
            char* end = nullptr;
            unsigned long const cp = digits.empty() ? 0 : std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            unsigned char const first = digits.empty() ? 0 : static_cast<unsigned char>(digits[0]);
            // strtoul would accept leading blanks and signs, so the first character must be a
            // digit itself; the test on end refuses trailing characters, as in "&#12a;".
            if ((hex ? std::isxdigit(first) : std::isdigit(first)) && end && *end == 0)
            {
                appendUTF8(out, cp);
                decoded = true;
            }
        }
        for (auto const& entity : NAMES)
        {
            if (!decoded && name == entity[0])
            {
                out += entity[1];
                decoded = true;
            }
        }
        if (!decoded)
        {
            // Only the "&" is copied and the scan goes on right behind it, so "&x&lt;" still
            // yields "&x<".
            out += text[i];
            continue;
        }
        // The loop's increment then steps over the semicolon. Decoded output is not read again:
        // "&amp;lt;" becomes "&lt;", not "<".
        i = semicolon;
    }
    return out;
}

// Leading blanks find an empty result and are dropped, and a run adds one space, so at most one
// trailing space is left to remove. A no-break space is not a blank here and survives.
std::string collapseBlanks(std::string const& text)
{
    std::string out;
    for (char c : text)
    {
        if (!isBlank(c))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

/** Reads the attributes from pos up to the tag's ">", which end is left after. */
std::vector<std::pair<std::string, std::string>> readAttributes(std::string const& html, size_t pos, size_t& end)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t i = pos;
    while (i < html.size() && html[i] != '>')
    {
        if (isBlank(html[i]) || html[i] == '/')
        {
            ++i;
            continue;
        }
        std::string name;
        // A stray "=" leaves the name empty; the value branch below still consumes it, so the loop
        // always advances.
        while (i < html.size() && !isBlank(html[i]) && html[i] != '=' && html[i] != '>' && html[i] != '/')
            name += lower(html[i++]);
        std::string value;
        while (i < html.size() && isBlank(html[i]))
            ++i;
        if (i < html.size() && html[i] == '=')
        {
            ++i;
            while (i < html.size() && isBlank(html[i]))
                ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\''))
            {
                char const quote = html[i++];
                size_t const close = html.find(quote, i);
                // An unclosed quote takes the rest of the text as its value. Within quotes a ">"
                // does not end the tag.
                size_t const stop = close == std::string::npos ? html.size() : close;
                value = html.substr(i, stop - i);
                i = stop < html.size() ? stop + 1 : stop;
            }
            else
            {
                // A slash belongs to an unquoted value, so src=/a/b.js is read whole.
                while (i < html.size() && !isBlank(html[i]) && html[i] != '>')
                    value += html[i++];
            }
        }
        if (!name.empty())
            attributes.emplace_back(name, decodeEntities(value));
    }
    // Never beyond the text's size, so the caller can use it as a substr position even when the
    // tag is unclosed.
    end = i < html.size() ? i + 1 : i;
    return attributes;
}

// A missing or blank type counts as JavaScript; the match is otherwise exact, so "module" is left
// out.
bool isJavaScript(std::string const& type)
{
    std::string const t = lang::string::tolower(lang::string::trim(type));
    return t.empty() || t == "text/javascript" || t == "application/javascript" ||
           t == "text/ecmascript" || t == "application/ecmascript";
}
} // namespace

HtmlDocument HtmlDocument::parse(std::string const& html)
{
    HtmlDocument document;
    bool titled = false;
    size_t i = 0;
    while ((i = html.find('<', i)) != std::string::npos)
    {
        // Skipped first, so that scripts inside a comment are not collected; an unclosed comment
        // ends the scan.
        if (html.compare(i, 4, "<!--") == 0)
        {
            size_t const close = html.find("-->", i + 4);
            i = close == std::string::npos ? html.size() : close + 3;
            continue;
        }
        // The character after the name must end it, or "<titlebar" would count as a title. The
        // size test comes first to keep the index in range.
        bool const title = startsWith(html, i, "<title") && (i + 6 == html.size() || isBlank(html[i + 6]) || html[i + 6] == '>');
        bool const script = startsWith(html, i, "<script") && (i + 7 == html.size() || isBlank(html[i + 7]) || html[i + 7] == '>');
        if (!title && !script)
        {
            ++i;
            continue;
        }
        size_t contentStart = 0;
        auto const attributes = readAttributes(html, i + (title ? 6 : 7), contentStart);
        size_t const contentEnd = findEndTag(html, contentStart, title ? "title" : "script");
        std::string const content = html.substr(contentStart, contentEnd - contentStart);
        // The flag, not the text, marks the first title, so an empty first title still wins over
        // later ones.
        if (title && !titled)
        {
            document.title = collapseBlanks(decodeEntities(content));
            titled = true;
        }
        if (script)
        {
            Script s;
            std::string type;
            for (auto const& attribute : attributes)
            {
                if (attribute.first == "src")
                    s.src = lang::string::trim(attribute.second);
                else if (attribute.first == "type")
                    type = attribute.second;
            }
            // Kept as written: HTML does not decode entities inside a script element.
            s.text = content;
            if (isJavaScript(type))
                document.scripts.push_back(s);
        }
        size_t const close = html.find('>', contentEnd);
        i = close == std::string::npos ? html.size() : close + 1;
    }
    return document;
}
} // namespace web
} // namespace host
