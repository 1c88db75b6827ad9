/*
 * Parses one record line and hands out its fields by key. The constructor walks the line once from
 * left to right and throws at the first fault, so a finished object holds a kind and distinct
 * keys. The getters mark each field they return as read, which is why checkAllRead() belongs after
 * them. forEach() feeds the lines of a whole text through the parser, and field() writes a field
 * in the form the parser accepts.
 */
#include "RecordLine.h"
#include "QuotedText.h"
#include <lang/Exception.h>
#include <lang/String.h>
#include <lang/throwError.h>

namespace host
{
namespace detail
{
namespace
{
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isValueChar(char c)
{
    return !isBlank(c) && c != '"' && c != '\r' && c != '\n';
}

bool isKeyChar(char c)
{
    return isValueChar(c) && c != '=';
}

// The end of the quoted string that starts at i, one past its closing quote; npos when it is not closed.
size_t quotedEnd(std::string const& line, size_t i)
{
    // A backslash skips the next character, so an escaped quote does not end the string; unquote()
    // judges later whether the escape is a known one.
    for (size_t at = i + 1; at < line.size(); ++at)
    {
        if (line[at] == '\\')
            ++at;
        else if (line[at] == '"')
            return at + 1;
    }
    return std::string::npos;
}
} // namespace

RecordLine::RecordLine(std::string const& line, std::string const& where) : m_where(where)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < line.size() && isBlank(line[i]))
            ++i;
    };
    // Returns an empty string, without moving i, when the first character does not fit; the
    // callers treat that as a missing word.
    auto word = [&](bool (*inWord)(char)) {
        size_t const start = i;
        while (i < line.size() && inWord(line[i]))
            ++i;
        return line.substr(start, i - start);
    };
    skipBlanks();
    m_kind = word(isKeyChar);
    if (m_kind.empty())
        fail("a record starts with its kind");
    for (skipBlanks(); i < line.size(); skipBlanks())
    {
        std::string const key = word(isKeyChar);
        // By now i is past the key, so the message steps back over it: in "move x 3" it shows "x
        // 3".
        if (key.empty() || i >= line.size() || line[i] != '=')
            fail("expected key=value, found \"" + line.substr(i - key.size()) + "\"");
        ++i;
        std::string value;
        if (i < line.size() && line[i] == '"')
        {
            // The end is one past the closing quote, so the piece given to unquote() includes both
            // quotes, as it requires.
            size_t const end = quotedEnd(line, i);
            if (end == std::string::npos || !unquote(line.substr(i, end - i), value))
                fail("the value of " + key + " is not a well-formed quoted string");
            i = end;
        }
        else
        {
            // An equals sign may be part of a bare value: a=b=c gives the key a and the value b=c.
            value = word(isValueChar);
            if (value.empty())
                fail("the value of " + key + " is missing");
        }
        // Refuses text stuck to a value, as in a="x"y or a=x"y".
        if (i < line.size() && !isBlank(line[i]))
            fail("a blank must follow the value of " + key);
        if (find(key))
            fail("the field " + key + " is given twice");
        m_fields.push_back(Field{key, value, false});
    }
}

RecordLine::Field const* RecordLine::find(std::string const& key) const
{
    for (Field const& f : m_fields)
        if (f.key == key)
            return &f;
    return nullptr;
}

bool RecordLine::has(std::string const& key) const
{
    return find(key) != nullptr;
}

std::string RecordLine::text(std::string const& key) const
{
    Field const* f = find(key);
    if (!f)
        fail(m_kind + " records need the field " + key);
    // The mark is mutable, so this const getter can set it.
    f->read = true;
    return f->value;
}

std::string RecordLine::text(std::string const& key, std::string const& fallback) const
{
    return has(key) ? text(key) : fallback;
}

uint64_t RecordLine::number(std::string const& key, uint64_t low, uint64_t high) const
{
    std::string const value = text(key);
    uint64_t n = 0;
    // Nineteen digits reach at most 10^19 - 1, which fits in 64 bits, so an accepted value cannot
    // have wrapped. A longer one may wrap in the loop, but ok is already false.
    bool ok = !value.empty() && value.size() <= 19;
    for (char c : value)
    {
        ok = ok && c >= '0' && c <= '9';
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (!ok || n < low || n > high)
        fail(key + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" +
             value + "\"");
    return n;
}

uint64_t RecordLine::number(std::string const& key, uint64_t low, uint64_t high, uint64_t fallback) const
{
    // The fallback is returned as given, without a range check.
    return has(key) ? number(key, low, high) : fallback;
}

bool RecordLine::flag(std::string const& key, bool fallback) const
{
    if (!has(key))
        return fallback;
    std::string const value = text(key);
    if (value != "true" && value != "false")
        fail(key + " must be true or false, not \"" + value + "\"");
    return value == "true";
}

void RecordLine::checkAllRead() const
{
    for (Field const& f : m_fields)
        if (!f.read)
            fail(m_kind + " records have no field " + f.key);
}

void RecordLine::fail(std::string const& reason) const
{
    lang::throwError(lang::Exception(lang::Format("{0}: {1}", m_where, reason)));
}

std::string RecordLine::field(std::string const& key, std::string const& value)
{
    bool plain = !value.empty();
    // Stricter than the parser: control characters and backslashes are quoted too. The unsigned
    // cast lets bytes above 127 count as plain.
    for (char c : value)
        plain = plain && isValueChar(c) && static_cast<unsigned char>(c) > ' ' && c != '\\';
    return key + "=" + (plain ? value : quote(value));
}

void RecordLine::forEach(std::string const& text, std::string const& name, std::function<void(RecordLine const&)> const& read)
{
    std::vector<std::string> const lines = lang::string::split(text, "\n");
    for (size_t n = 0; n < lines.size(); ++n)
    {
        std::string const line = lang::string::trim(lines[n]);
        if (line.empty() || line[0] == '#')
            continue;
        // Skipped lines are counted as well, so the number is the line's place in the text,
        // starting at 1.
        read(RecordLine(line, name + ":" + std::to_string(n + 1)));
    }
}
} // namespace detail
} // namespace host
