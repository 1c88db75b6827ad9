/*
 * Formats decimal amounts as currency text for one locale through ICU. The constructor opens a
 * currency format that the object holds until its destructor closes it, and stringFromDecimal runs
 * each amount through it and turns ICU's UTF-16 into UTF-8. Two checks stand in front: hasCurrency
 * for the locale and isDecimal for the amount, and a refused value throws before ICU formats
 * anything.
 */
#include <host/NumberFormatter.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <unicode/ucurr.h>
#include <unicode/unum.h>
#include <unicode/ustring.h>
#include <vector>

namespace host
{
namespace
{
UNumberFormat* formatOf(void* format)
{
    return static_cast<UNumberFormat*>(format);
}
} // namespace

NumberFormatter::NumberFormatter(std::string const& locale) : m_format(nullptr)
{
    if (!hasCurrency(locale))
        lang::throwError(lang::Exception(lang::Format("The locale \"{0}\" names no currency", locale)));
    UErrorCode status = U_ZERO_ERROR;
    m_format = unum_open(UNUM_CURRENCY, nullptr, 0, locale.c_str(), nullptr, &status);
    if (U_FAILURE(status))
    {
        // The destructor does not run for an object whose constructor throws, so the format is
        // released here.
        unum_close(formatOf(m_format));
        lang::throwError(lang::Exception(
            lang::Format("Failed to make a currency format for \"{0}\": {1}", locale, u_errorName(status))));
    }
}

NumberFormatter::~NumberFormatter()
{
    unum_close(formatOf(m_format));
}

std::string NumberFormatter::stringFromDecimal(std::string const& amount) const
{
    if (!isDecimal(amount))
        lang::throwError(lang::Exception(lang::Format("\"{0}\" is no decimal amount", amount)));
    UErrorCode status = U_ZERO_ERROR;
    std::vector<UChar> text(64);
    int32_t length = unum_formatDecimal(formatOf(m_format), amount.c_str(), static_cast<int32_t>(amount.size()),
                                        text.data(), static_cast<int32_t>(text.size()), nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR)
    {
        // ICU functions return at once when the status already holds a failure, so it is reset
        // before the second try.
        status = U_ZERO_ERROR;
        // On overflow ICU still returns the full length: 70 units make a buffer of 71, with room
        // for the closing zero.
        text.resize(static_cast<size_t>(length) + 1);
        length = unum_formatDecimal(formatOf(m_format), amount.c_str(), static_cast<int32_t>(amount.size()),
                                    text.data(), static_cast<int32_t>(text.size()), nullptr, &status);
    }
    int32_t bytes = 0;
    // One UTF-16 unit takes at most three bytes in UTF-8, so the conversion cannot run out of
    // room: 10 units get 31 bytes.
    std::vector<char> utf8(static_cast<size_t>(length) * 3 + 1);
    if (U_SUCCESS(status))
        u_strToUTF8(utf8.data(), static_cast<int32_t>(utf8.size()), &bytes, text.data(), length, &status);
    if (U_FAILURE(status))
        lang::throwError(lang::Exception(lang::Format("Failed to format the amount {0}: {1}", amount, u_errorName(status))));
    return std::string(utf8.data(), static_cast<size_t>(bytes));
}

bool NumberFormatter::hasCurrency(std::string const& locale)
{
    // Without a currency the format would show the generic sign, which no store shows.
    UChar code[8];
    UErrorCode status = U_ZERO_ERROR;
    int32_t const length = ucurr_forLocale(locale.c_str(), code, 8, &status);
    return !locale.empty() && U_SUCCESS(status) && length == 3;
}

bool NumberFormatter::isDecimal(std::string const& text)
{
    size_t const dot = text.find('.');
    std::string const whole = text.substr(0, dot);
    // A missing point counts as a fraction of 0, so "5" passes, while "5.", ".5", "-1" and "1.2.3"
    // fail in the digits check.
    std::string const fraction = dot == std::string::npos ? std::string("0") : text.substr(dot + 1);
    auto digits = [](std::string const& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    return text.size() <= 30 && digits(whole) && digits(fraction);
}
} // namespace host
