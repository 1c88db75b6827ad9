/*
 * Keeps typed settings in a text file of "key = value" lines. The file is read on the first
 * access, and after that getters and setters work on the map in memory. Setters and remove only
 * mark it dirty; synchronize writes those changes, or reads the file again when there are none.
 * What save writes has to pass the checks in load, which is why keys and numbers are checked when
 * they are set.
 */
#include <host/UserDefaults.h>
#include "detail/QuotedText.h"
#include "detail/StateFile.h"
#include <lang/Assert.h>
#include <lang/Exception.h>
#include <lang/String.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace host
{
namespace
{
size_t const MAX_FILE_BYTES = 1 << 20;

// Allows only keys that load reads back unchanged: a leading '#' would make the line a comment,
// '=' would end the key early, a line break would split it, and outer blanks would be trimmed
// away.
bool isKey(std::string const& key)
{
    return !key.empty() && key[0] != '#' && key.find_first_of("=\n\r") == std::string::npos &&
           lang::string::trim(key) == key;
}

std::string numberText(double value)
{
    char buf[32];
    // Finds the shortest text that reads back as the same number: 1.5 gives "2" with one digit,
    // which does not match, then "1.5" with two. Seventeen digits are enough for any double, so
    // the loop ends with an exact text.
    for (int digits = 1; digits <= 17; ++digits)
    {
        std::snprintf(buf, sizeof(buf), "%.*g", digits, value);
        if (std::strtod(buf, nullptr) == value)
            break;
    }
    return buf;
}

// Skips blanks, one sign and leading zeros, then judges by the next character alone. " +01" and
// "yes" are true; "-0", "no" and "0.5" are false, the last because a point follows the zero.
bool textIsTrue(std::string const& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n'))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i == text.size())
        return false;
    char const c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}
} // namespace

UserDefaults::UserDefaults(std::string const& path) : m_path(path), m_loaded(false), m_dirty(false)
{
}

void UserDefaults::synchronize()
{
    // Unsaved changes go first: loading now would replace them with the file's older values.
    if (m_dirty)
        save();
    else
        load();
}

void UserDefaults::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<UserDefaults*>(this)->load();
}

void UserDefaults::load()
{
    std::string contents;
    // Filled aside and swapped in at the end, so an exception while reading leaves the present
    // values as they were. With no file the result is an empty map.
    std::map<std::string, Value> values;
    if (detail::readFile(m_path, MAX_FILE_BYTES, contents))
    {
        std::vector<std::string> const lines = lang::string::split(contents, "\n");
        for (size_t n = 0; n < lines.size(); ++n)
        {
            std::string const line = lang::string::trim(lines[n]);
            if (line.empty() || line[0] == '#')
                continue;
            size_t const eq = line.find('=');
            std::string const key = eq == std::string::npos ? std::string() : lang::string::trim(line.substr(0, eq));
            std::string const text = eq == std::string::npos ? std::string() : lang::string::trim(line.substr(eq + 1));
            Value value{Value::TYPE_BOOL, 0, std::string()};
            char* end = nullptr;
            bool ok = !key.empty();
            if (text == "true" || text == "false")
                value.number = text == "true";
            else if (!text.empty() && text[0] == '"')
            {
                value.type = Value::TYPE_STRING;
                ok = ok && detail::unquote(text, value.text);
            }
            else
            {
                value.type = Value::TYPE_NUMBER;
                value.number = std::strtod(text.c_str(), &end);
                // The whole text has to be a number, so "12abc" is refused. strtod also accepts
                // "inf" and "nan", which isfinite keeps out.
                ok = ok && !text.empty() && *end == 0 && std::isfinite(value.number);
            }
            // A damaged line must not keep the game from starting: skip it, keep the rest.
            if (!ok)
            {
                lang::Debug::printf("Skipping malformed line %d in %s: %s\n", static_cast<int>(n + 1), m_path.c_str(),
                                    line.c_str());
                continue;
            }
            // If a key occurs twice, the later line wins.
            values[key] = value;
        }
    }
    m_values.swap(values);
    m_loaded = true;
}

void UserDefaults::save()
{
    std::string contents = "# User defaults: key = true, false, a number or a \"string\"\n";
    for (auto const& entry : m_values)
    {
        Value const& v = entry.second;
        // Strings are quoted, so that the text "true" or "12" comes back as a string and not as a
        // flag or a number.
        std::string const text = v.type == Value::TYPE_STRING ? detail::quote(v.text)
                                 : v.type == Value::TYPE_NUMBER ? numberText(v.number)
                                 : (v.number != 0 ? "true" : "false");
        contents += entry.first + " = " + text + "\n";
    }
    detail::replaceFile(m_path, contents);
    // Cleared only after the file was replaced; if that throws, the changes still count as
    // unsaved.
    m_dirty = false;
}

// The pointer leads into m_values and is good until the key is removed or the file is loaded
// again.
UserDefaults::Value const* UserDefaults::find(std::string const& key) const
{
    ensureLoaded();
    auto const found = m_values.find(key);
    return found == m_values.end() ? nullptr : &found->second;
}

bool UserDefaults::contains(std::string const& key) const
{
    return find(key) != nullptr;
}

bool UserDefaults::isString(std::string const& key) const
{
    Value const* v = find(key);
    return v && v->type == Value::TYPE_STRING;
}

bool UserDefaults::boolForKey(std::string const& key) const
{
    Value const* v = find(key);
    if (!v)
        return false;
    return v->type == Value::TYPE_STRING ? textIsTrue(v->text) : v->number != 0;
}

std::string UserDefaults::stringForKey(std::string const& key) const
{
    Value const* v = find(key);
    if (!v)
        return std::string();
    if (v->type == Value::TYPE_STRING)
        return v->text;
    if (v->type == Value::TYPE_NUMBER)
        return numberText(v->number);
    // Flags read as "1" or "0", not as the words in the file.
    return v->number != 0 ? "1" : "0";
}

void UserDefaults::set(std::string const& key, Value const& value)
{
    ORV_ASSERT(isKey(key));
    // Without this, the load on a later access would replace the new value with the file's.
    ensureLoaded();
    m_values[key] = value;
    m_dirty = true;
}

void UserDefaults::setBool(std::string const& key, bool value)
{
    set(key, Value{Value::TYPE_BOOL, value ? 1.0 : 0.0, std::string()});
}

void UserDefaults::setNumber(std::string const& key, double value)
{
    // load skips numbers that are not finite, so such a value would be lost on the next start.
    ORV_ASSERT(std::isfinite(value));
    set(key, Value{Value::TYPE_NUMBER, value, std::string()});
}

void UserDefaults::setString(std::string const& key, std::string const& value)
{
    set(key, Value{Value::TYPE_STRING, 0, value});
}

void UserDefaults::remove(std::string const& key)
{
    ensureLoaded();
    // Removing an absent key changes nothing and so causes no write.
    if (m_values.erase(key))
        m_dirty = true;
}
} // namespace host
