/*
 * Turns one stored value into the text for a placeholder. A string is copied as it is, while a
 * number goes through a printf format built from the characters before the closing brace. Both end
 * in copyOut, which may cut the text but reports its full length, so that Format can notice a
 * buffer that is too small. A value of any other type adds nothing.
 */
#include <lang/Formattable.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace lang
{
namespace
{
// Conversions toward zero that saturate at the range ends; NaN gives 0.
uint32_t toUnsigned32(double v)
{
    // Written as a negation because comparisons with NaN are false: NaN is caught here along with
    // zero and negative values.
    if (!(v > 0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<uint32_t>(v);
}

int32_t toSigned32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v <= -2147483648.0)
        return INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Returns len rather than the number of bytes stored. When the text does not fit, the terminator
// takes the last byte: "hello" with size 4 leaves "hel" and returns 5.
int copyOut(char* buf, int size, char const* text, int len)
{
    if (size <= 0)
        return len;
    int const n = len < size ? len : size;
    std::memcpy(buf, text, n);
    buf[len < size ? len : size - 1] = 0;
    return len;
}

// The C format for a number, read from the placeholder's number format.
std::string numberFormat(std::string const& pattern, int fmtStart, char* conversion)
{
    int width = 0;
    int decimals = 0;
    bool lead = false;
    bool afterPoint = false;
    *conversion = 0;
    for (int i = fmtStart; i < static_cast<int>(pattern.size()) && pattern[i] != '}'; ++i)
    {
        char const ch = pattern[i];
        if (ch == 'x' || ch == 'X' || ch == 'd' || ch == 'i')
        {
            *conversion = ch;
            // A conversion letter ends the scan and overrides any digits or point read before it.
            return std::string("%") + ch;
        }
        if (ch == '.')
            afterPoint = true;
        else if (ch == '0')
        {
            if (afterPoint)
                ++decimals;
            else
            {
                ++width;
                lead = true;
            }
        }
        else if (ch == '#')
        {
            if (afterPoint)
                ++decimals;
            else
                lead = true;
        }
    }
    char fmt[64];
    // "0.00" gives width 1 and two decimals, so "%01.2f", and "000" gives "%03.0f", which prints 7
    // as 007. "#.##" sets no width and becomes "%.2f". With no digit marks at all, %g picks the
    // form.
    if (!lead && decimals == 0)
        std::snprintf(fmt, sizeof(fmt), "%%g");
    else if (width == 0)
        std::snprintf(fmt, sizeof(fmt), "%%.%if", decimals);
    else
        std::snprintf(fmt, sizeof(fmt), "%%0%i.%if", width, decimals);
    return fmt;
}
} // namespace

int Formattable::format(char* buf, int size, std::string const& pattern, int fmtStart) const
{
    if (m_type == VALUE_STRING)
        return copyOut(buf, size, m_text.data(), static_cast<int>(m_text.size()));
    if (m_type != VALUE_NUMBER)
        return 0;

    char conversion = 0;
    std::string const fmt = numberFormat(pattern, fmtStart, &conversion);
    char scratch[32];
    int len;
    if (conversion == 'x' || conversion == 'X')
        len = std::snprintf(scratch, sizeof(scratch), fmt.c_str(), static_cast<unsigned>(toUnsigned32(m_number)));
    else if (conversion)
        len = std::snprintf(scratch, sizeof(scratch), fmt.c_str(), static_cast<int>(toSigned32(m_number)));
    else
        len = std::snprintf(scratch, sizeof(scratch), fmt.c_str(), m_number);
    if (len < 0)
        return 0;
    if (len < static_cast<int>(sizeof(scratch)))
        return copyOut(buf, size, scratch, len);

    // Wide fixed-point forms of huge numbers: format them whole rather than cutting them.
    std::string wide(static_cast<size_t>(len) + 1, '\0');
    // Formatting m_number again is right here, because the integer conversions need at most 11
    // characters and fit scratch. 1e40 with two decimals takes 44.
    std::snprintf(&wide[0], wide.size(), fmt.c_str(), m_number);
    return copyOut(buf, size, wide.data(), len);
}
} // namespace lang
