#ifndef DATATOOL_DESCRIPTION_H
#define DATATOOL_DESCRIPTION_H

#include <datatool/Error.h>
#include <functional>
#include <string>
#include <vector>

struct cJSON;

namespace datatool
{
/**
 * A user's description file, in one of two forms: plain lines of fields separated by blanks
 * ('#' starts a comment line), or a JSON array of objects. Every error names the file and line.
 */
class Description
{
public:
    /** One line of fields. */
    struct Line
    {
        int number;
        std::vector<std::string> fields;
    };

    Description(std::string const& file, std::string const& text);
    /** Reads the file; Error when it cannot be read. */
    static Description read(std::string const& file);

    std::string const& file() const { return m_file; }
    std::string const& text() const { return m_text; }

    /** True when the first thing in the text is '[' or '{'. */
    bool isJson() const;
    /** The lines that hold fields, without blank and comment lines. */
    std::vector<Line> lines() const;
    /**
     * Calls visit with each element of the top-level JSON array and the line it starts on.
     * A syntax error names the line where parsing stopped.
     */
    void forEachJsonElement(std::function<void(cJSON const* element, int line)> const& visit) const;

    /** The whole-number field, between min and max. */
    int number(std::string const& field, int line, std::string const& what, int min, int max) const;
    /** The member as a whole number between min and max; a missing one is fallback, or an error when required. */
    int jsonNumber(cJSON const* object, char const* key, int line, int min, int max, bool required,
                   int fallback = 0) const;
    /** The member as a string; a missing one is an error. */
    std::string jsonString(cJSON const* object, char const* key, int line) const;

    /** The error "file:line: message". */
    Error error(int line, std::string const& message) const { return Error::at(m_file, line, message); }

private:
    std::string m_file;
    std::string m_text;

    int lineAt(std::size_t offset) const;
};

/** A 16-bit signed range, the range of every number in the container. */
constexpr int INT16_LOW = -32768;
constexpr int INT16_HIGH = 32767;
} // namespace datatool

#endif
