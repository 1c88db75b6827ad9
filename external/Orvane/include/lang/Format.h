#ifndef LANG_FORMAT_H
#define LANG_FORMAT_H

#include <lang/Formattable.h>
#include <string>

namespace lang
{
/**
 * A message pattern with up to four arguments. A placeholder is "{i}" or "{i,fmt}" with a
 * one-digit argument index and an optional number format; a backslash makes the next
 * character literal.
 */
class Format
{
public:
    enum { MAX_ARGS = 10 };

    Format();
    explicit Format(std::string const& pattern);
    Format(std::string const& pattern, Formattable const& arg0);
    Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1);
    Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1,
           Formattable const& arg2);
    Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1,
           Formattable const& arg2, Formattable const& arg3);

    /**
     * Writes the text into buf, always zero-terminated when size >= 1. Returns the text
     * length plus one when everything fit, otherwise a value greater than size.
     * @exception FormatException when the pattern is malformed.
     */
    int format(char* buf, int size) const;

    /** The whole formatted text. */
    std::string format() const;

    std::string const& pattern() const { return m_pattern; }
    int arguments() const { return m_args; }

private:
    std::string m_pattern;
    int m_args;
    Formattable m_argv[MAX_ARGS];
};
} // namespace lang

#endif
