/*
 * Expands a pattern with up to four stored arguments. A placeholder is an opening brace, one
 * digit, an optional number format and a closing brace, as in {0} or {1,0.00}; a backslash makes
 * the next character literal. The sized format() does one pass into a given buffer, and the string
 * format() repeats it with a larger buffer until the result fits. A malformed placeholder throws a
 * FormatException, whose message is built by another Format.
 */
#include <lang/Format.h>
#include <lang/Character.h>
#include <lang/FormatException.h>
#include <lang/throwError.h>
#include <vector>

namespace lang
{
Format::Format() : m_args(0)
{
}

Format::Format(std::string const& pattern) : m_pattern(pattern), m_args(0)
{
}

Format::Format(std::string const& pattern, Formattable const& arg0) : m_pattern(pattern), m_args(1)
{
    m_argv[0] = arg0;
}

Format::Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1)
    : m_pattern(pattern), m_args(2)
{
    m_argv[0] = arg0;
    m_argv[1] = arg1;
}

Format::Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1,
               Formattable const& arg2)
    : m_pattern(pattern), m_args(3)
{
    m_argv[0] = arg0;
    m_argv[1] = arg1;
    m_argv[2] = arg2;
}

Format::Format(std::string const& pattern, Formattable const& arg0, Formattable const& arg1,
               Formattable const& arg2, Formattable const& arg3)
    : m_pattern(pattern), m_args(4)
{
    m_argv[0] = arg0;
    m_argv[1] = arg1;
    m_argv[2] = arg2;
    m_argv[3] = arg3;
}

namespace
{
[[noreturn]] void patternError(char const* what, std::string const& pattern, int pos)
{
    throwError(FormatException(Format(what, pattern, pos)));
}
} // namespace

// Returns the text length plus one for the terminator if all of it fits. Otherwise the result is
// above size but need not be the full length, because the loop stops once the buffer is full:
// "Hello" with size 3 returns 4.
int Format::format(char* buf, int size) const
{
    int const len = static_cast<int>(m_pattern.size());
    int out = 0;
    bool escaped = false;
    for (int i = 0; out < size && i < len; ++i)
    {
        char const ch = m_pattern[i];
        if (escaped)
        {
            escaped = false;
            buf[out++] = ch;
            continue;
        }
        if (ch == '\\')
        {
            escaped = true;
            continue;
        }
        // A brace that ends the pattern has nothing after it and is copied as plain text.
        if (ch != '{' || i + 1 >= len)
        {
            buf[out++] = ch;
            continue;
        }

        int const p = i;
        std::string::size_type const close = m_pattern.find('}', p + 1);
        if (close == std::string::npos)
            patternError("Failed to format \"{0}\", '}' not found after {1}", m_pattern, p + 1);
        if (static_cast<int>(close) == p + 1)
            patternError("Failed to format \"{0}\", argument index not found at {1}", m_pattern, p + 1);
        if (!Character::isDigit(static_cast<unsigned char>(m_pattern[p + 1])))
            patternError("Failed to format \"{0}\", digit expected at {1}", m_pattern, p + 1);
        int const index = m_pattern[p + 1] - '0';
        if (index >= m_args)
            patternError("Failed to format \"{0}\", invalid argument index at {1}", m_pattern, p + 1);

        int fmtStart = p + 2;
        if (fmtStart < len && m_pattern[fmtStart] == ',')
            ++fmtStart;
        // An argument reports its whole length even when it was cut, so out may pass size here,
        // which ends the loop.
        out += m_argv[index].format(buf + out, size - out, m_pattern, fmtStart);
        i = static_cast<int>(close);
    }
    if (size > 0)
        buf[out < size - 1 ? out : size - 1] = 0;
    return out + 1;
}

std::string Format::format() const
{
    std::vector<char> buf(512);
    for (;;)
    {
        int const size = static_cast<int>(buf.size());
        int const n = format(buf.data(), size);
        // n includes the terminator: 511 characters just fit the first 512 bytes, and longer text
        // starts again in a doubled buffer.
        if (n <= size)
            return std::string(buf.data(), n - 1);
        buf.resize(buf.size() * 2);
    }
}
} // namespace lang
