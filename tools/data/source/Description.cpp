/*
 * Holds the text of a description file and offers parsing helpers that tie their errors to a line.
 * A caller asks isJson which form the text has, then takes either whitespace-separated fields from
 * lines or parsed elements from forEachJsonElement. The number and string helpers turn those into
 * range-checked values. The text is kept whole, so offsets into it can be turned back into line
 * numbers.
 */
#include <datatool/Description.h>
#include <cjson/cJSON.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace datatool
{
namespace
{
bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Returns the text's size when only blanks remain, so callers compare the result with the size
// before indexing.
std::size_t skipBlanks(std::string const& text, std::size_t at)
{
    while (at < text.size() && blank(text[at]))
        ++at;
    return at;
}
} // namespace

Description::Description(std::string const& file, std::string const& text) : m_file(file), m_text(text)
{
}

Description Description::read(std::string const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw Error("cannot read " + file);
    // An empty file sets the fail flag on this stream, not on the input, so it comes back as empty
    // text; only a real read error reaches the check below.
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        throw Error("cannot read " + file);
    return Description(file, text.str());
}

// An opening brace counts as JSON too, although forEachJsonElement accepts only an array. Such a
// file then gets the "expected a JSON array" error instead of a confusing one about fields.
bool Description::isJson() const
{
    std::size_t const at = skipBlanks(m_text, 0);
    return at < m_text.size() && (m_text[at] == '[' || m_text[at] == '{');
}

// Skipped lines still advance the number, so it matches the file: "# a", an empty line and "x 1"
// give a single Line numbered 3.
std::vector<Description::Line> Description::lines() const
{
    std::vector<Line> out;
    std::istringstream in(m_text);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number)
    {
        Line line{number, {}};
        std::istringstream fields(text);
        for (std::string field; fields >> field;)
            line.fields.push_back(field);
        // The emptiness test must come first, as it guards the access to field 0. A '#' starts a
        // comment only at the beginning of the first field; later on it is ordinary text.
        if (!line.fields.empty() && line.fields[0][0] != '#')
            out.push_back(line);
    }
    return out;
}

int Description::lineAt(std::size_t offset) const
{
    int line = 1;
    for (std::size_t i = 0; i < offset && i < m_text.size(); ++i)
        line += m_text[i] == '\n' ? 1 : 0;
    return line;
}

// The visitor may use the element only during the call, as it is deleted before the next one is
// parsed. Elements can be of any JSON type, so the visitor checks the type itself.
void Description::forEachJsonElement(std::function<void(cJSON const*, int)> const& visit) const
{
    // The array's brackets and commas are walked here so that each element's line is known;
    // cJSON parses the elements.
    char const* const text = m_text.c_str();
    std::size_t at = skipBlanks(m_text, 0);
    if (at >= m_text.size() || m_text[at] != '[')
        throw error(lineAt(at), "expected a JSON array of objects");
    at = skipBlanks(m_text, at + 1);
    if (at < m_text.size() && m_text[at] == ']')
        at = skipBlanks(m_text, at + 1);
    else
    {
        for (;;)
        {
            char const* end = nullptr;
            // The final 0 lets cJSON stop after one value although more text follows, and end then
            // points just behind that value. After a trailing comma, as in "[1,]", the parse
            // starts at the bracket and fails as a syntax error.
            std::unique_ptr<cJSON, void (*)(cJSON*)> element(cJSON_ParseWithOpts(text + at, &end, 0), cJSON_Delete);
            if (!element)
            {
                char const* stop = cJSON_GetErrorPtr();
                // Without a usable error position, the start of the element is reported.
                std::size_t const where = stop && stop >= text ? static_cast<std::size_t>(stop - text) : at;
                throw error(lineAt(where), "JSON syntax error");
            }
            visit(element.get(), lineAt(at));
            at = skipBlanks(m_text, static_cast<std::size_t>(end - text));
            if (at < m_text.size() && m_text[at] == ',')
            {
                at = skipBlanks(m_text, at + 1);
                continue;
            }
            if (at < m_text.size() && m_text[at] == ']')
            {
                at = skipBlanks(m_text, at + 1);
                break;
            }
            throw error(lineAt(at), "expected ',' or ']' in the JSON array");
        }
    }
    if (at != m_text.size())
        throw error(lineAt(at), "text after the JSON array");
}

int Description::number(std::string const& field, int line, std::string const& what, int min, int max) const
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    long const value = std::strtol(field.c_str(), &end, 10);
    // The test of *end refuses trailing characters, as in "12px".
    if (field.empty() || *end != 0 || errno == ERANGE)
        throw error(line, what + " must be a whole number, not \"" + field + "\"");
    if (value < min || value > max)
        throw error(line, what + " must lie between " + std::to_string(min) + " and " + std::to_string(max) +
                              ", not " + field);
    return static_cast<int>(value);
}

// The fallback serves a missing key only; a key that is present with the wrong type or range is an
// error even when it is optional.
int Description::jsonNumber(cJSON const* object, char const* key, int line, int min, int max, bool required,
                            int fallback) const
{
    cJSON const* const item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item)
    {
        if (required)
            throw error(line, std::string("missing \"") + key + "\"");
        return fallback;
    }
    double const value = item->valuedouble;
    // Accepts 3.0 and refuses 3.5.
    if (!cJSON_IsNumber(item) || std::floor(value) != value)
        throw error(line, std::string("\"") + key + "\" must be a whole number");
    // Must precede the cast, since converting a double that does not fit an int is undefined.
    if (value < min || value > max)
        throw error(line, std::string("\"") + key + "\" must lie between " + std::to_string(min) + " and " +
                              std::to_string(max));
    return static_cast<int>(value);
}

// Returns a copy that outlives the parsed element. An empty string passes, so callers that need
// text test for it.
std::string Description::jsonString(cJSON const* object, char const* key, int line) const
{
    cJSON const* const item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item)
        throw error(line, std::string("missing \"") + key + "\"");
    if (!cJSON_IsString(item))
        throw error(line, std::string("\"") + key + "\" must be a string");
    return item->valuestring;
}
} // namespace datatool
