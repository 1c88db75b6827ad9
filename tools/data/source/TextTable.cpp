/*
 * Turns a table of translated texts, tab or comma separated, into a list of locales, a list of ids
 * and one column of texts per locale. The raw text is first split into rows that remember their
 * line numbers, by one of two splitters that share this output shape. The header row then fixes
 * the locales and the field count, and the later rows are checked against it and appended. Ids and
 * texts grow in step, so texts[k][r] belongs to ids[r] and locales[k]. Bad input ends the read
 * with an exception, so no partial set is returned.
 */
#include <datatool/TextTable.h>
#include <map>

namespace datatool
{
namespace
{
struct Row
{
    // Counted from 1; for a row that spans several lines through quoted fields, this is the line
    // it starts on.
    int line;
    std::vector<std::string> fields;
};

bool endsWith(std::string const& s, std::string const& end)
{
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::string unescape(Description const& d, std::string const& field, int line)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i)
    {
        if (field[i] != '\\')
        {
            out += field[i];
            continue;
        }
        // A backslash at the very end of the field yields '\0' here, which matches no escape and
        // so ends in the error below.
        char const next = i + 1 < field.size() ? field[i + 1] : '\0';
        if (next == 'n')
            out += '\n';
        else if (next == 't')
            out += '\t';
        else if (next == '\\')
            out += '\\';
        else
            throw d.error(line, "a backslash must be followed by n, t or \\");
        ++i;
    }
    return out;
}

std::vector<Row> tabRows(Description const& d, std::string const& text)
{
    std::vector<Row> rows;
    int line = 1;
    // The <= lets a last line without a newline, or an empty one, pass through; at then becomes
    // text.size() + 1 and the loop stops.
    for (std::size_t at = 0; at <= text.size(); ++line)
    {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string content = text.substr(at, end - at);
        if (!content.empty() && content.back() == '\r')
            content.pop_back();
        if (!content.empty())
        {
            Row row{line, {}};
            for (std::size_t from = 0;;)
            {
                std::size_t const tab = content.find('\t', from);
                // Escapes are resolved after the split, so a written \t becomes a tab inside the
                // field and not a separator. For the last field tab is npos, and substr cuts the
                // huge length to what is left.
                row.fields.push_back(unescape(d, content.substr(from, tab - from), line));
                if (tab == std::string::npos)
                    break;
                from = tab + 1;
            }
            rows.push_back(row);
        }
        at = end + 1;
    }
    return rows;
}

// Walks the text one character at a time because a quoted field may hold commas and newlines.
// Backslashes stay as they are here, unlike in tabRows.
std::vector<Row> commaRows(Description const& d, std::string const& text)
{
    std::vector<Row> rows;
    Row row{1, {}};
    std::string field;
    int line = 1;
    bool quoted = false;
    bool wasQuoted = false;
    int quoteLine = 0;
    auto endRow = [&] {
        row.fields.push_back(field);
        field.clear();
        // A blank line gives one empty field and is dropped, while a line holding just "" is kept,
        // thanks to wasQuoted.
        if (row.fields.size() > 1 || !row.fields[0].empty() || wasQuoted)
            rows.push_back(row);
        row = Row{line, {}};
        wasQuoted = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        char const c = text[i];
        if (quoted)
        {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
            {
                field += '"';
                ++i;
            }
            else if (c == '"')
                quoted = false;
            else
            {
                line += c == '\n' ? 1 : 0;
                field += c;
            }
            continue;
        }
        if (c == '"')
        {
            if (!field.empty())
                throw d.error(line, "a quote may only open a field");
            quoted = wasQuoted = true;
            quoteLine = line;
        }
        else if (c == ',')
        {
            row.fields.push_back(field);
            field.clear();
        }
        else if (c == '\n')
        {
            // Must come before endRow, which stamps the next row with the current line.
            ++line;
            endRow();
        }
        else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else
            field += c;
    }
    if (quoted)
        throw d.error(quoteLine, "the quoted field has no closing quote");
    // Stores a last row that has no newline; after a final newline it sees one empty field and
    // adds nothing.
    endRow();
    return rows;
}

bool validUtf8(std::string const& s)
{
    for (std::size_t i = 0; i < s.size();)
    {
        unsigned char const c = static_cast<unsigned char>(s[i]);
        int const more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // 0xC0 and 0xC1 could only start overlong forms, and the size test keeps the loop below
        // inside the string.
        if (more < 0 || (more == 1 && c < 0xC2) || s.size() - i <= static_cast<std::size_t>(more))
            return false;
        // The mask keeps the lead byte's payload bits: for E2 82 AC, more is 2, the mask 0x0F
        // gives 2, and the loop builds 0x82, then 0x20AC.
        std::uint32_t code = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; ++k)
        {
            unsigned char const next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        // Rejects overlong forms, surrogates and values beyond the Unicode range.
        if ((more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (more == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += static_cast<std::size_t>(more) + 1;
    }
    return true;
}

void checkText(Description const& d, std::string const& text, int line)
{
    if (!validUtf8(text))
        throw d.error(line, "the text is not valid UTF-8");
    if (text.size() > ByteWriter::MAX_UTF_BYTES)
        throw d.error(line, "a text is longer than 32767 bytes");
}
} // namespace

TextSetData readTextTable(Description const& d)
{
    std::string text = d.text();
    // A byte order mark left in place would join the first field, and a quote opening that field
    // would then be refused.
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    std::string const header = text.substr(0, text.find('\n'));
    bool const tabs = endsWith(d.file(), ".tsv") || header.find('\t') != std::string::npos;
    std::vector<Row> const rows = tabs ? tabRows(d, text) : commaRows(d, text);
    if (rows.empty())
        throw Error(d.file() + ": the table has no header row");

    TextSetData set;
    Row const& head = rows[0];
    if (head.fields.size() < 2)
        throw d.error(head.line, "the header needs the ids' column and at least one locale code");
    // Serves locale codes first and is cleared before the ids, so an id may equal a locale code.
    std::map<std::string, int> seen;
    for (std::size_t k = 1; k < head.fields.size(); ++k)
    {
        std::string const& code = head.fields[k];
        checkText(d, code, head.line);
        if (code.empty())
            throw d.error(head.line, "column " + std::to_string(k + 1) + " has no locale code");
        if (seen.count(code))
            throw d.error(head.line, "locale \"" + code + "\" is listed twice");
        seen[code] = head.line;
        set.locales.push_back(code);
    }
    set.texts.resize(set.locales.size());
    seen.clear();
    for (std::size_t r = 1; r < rows.size(); ++r)
    {
        Row const& row = rows[r];
        // Equal field counts keep every locale's column as long as the id list.
        if (row.fields.size() != head.fields.size())
            throw d.error(row.line, "expected " + std::to_string(head.fields.size()) + " fields, got " +
                                        std::to_string(row.fields.size()));
        std::string const& id = row.fields[0];
        checkText(d, id, row.line);
        if (id.empty())
            throw d.error(row.line, "the text id is empty");
        auto const earlier = seen.find(id);
        if (earlier != seen.end())
            throw d.error(row.line, "id \"" + id + "\" is already described on line " +
                                        std::to_string(earlier->second));
        seen[id] = row.line;
        set.ids.push_back(id);
        for (std::size_t k = 1; k < row.fields.size(); ++k)
        {
            checkText(d, row.fields[k], row.line);
            // Column 0 holds the id, so field k belongs to locale k - 1; an empty text is
            // accepted.
            set.texts[k - 1].push_back(row.fields[k]);
        }
    }
    if (set.ids.size() > static_cast<std::size_t>(INT16_HIGH))
        throw Error(d.file() + ": a text set holds at most 32767 ids");
    return set;
}
} // namespace datatool
