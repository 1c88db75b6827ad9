/*
 * Checks how amounts given as decimal text are written as prices for a locale, and which locales
 * and texts are refused. A formatter is made for one locale and throws at once if that names no
 * currency; the amount is checked later, on each call. The static checks hasCurrency and isDecimal
 * are held against the same inputs as the throwing paths, so the two have to agree.
 */
#include <host/NumberFormatter.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <unicode/uloc.h>

using host::NumberFormatter;

namespace
{
TEST(NumberFormatter, WritesAmountsAsTheLocaleDoes)
{
    struct Case
    {
        char const* locale;
        char const* amount;
        char const* expected;
    } const cases[] = {
        {"en_US", "0.99", "$0.99"},
        {"en_US", "1234.5", "$1,234.50"},
        {"en_US", "0", "$0.00"},
        {"de_DE", "0.99", "0,99\u00a0\u20ac"},
        {"de_DE", "1234.5", "1.234,50\u00a0\u20ac"},
        {"en_GB", "1234.5", "\u00a31,234.50"},
        {"ja_JP", "120", "\uffe5120"},
        {"ja_JP", "120.4", "\uffe5120"},
        {"fr_FR", "1234.5", "1\u202f234,50\u00a0\u20ac"},
        // The currency keyword wins over the country's own.
        {"de_DE@currency=USD", "0.99", "0,99\u00a0$"},
        {"en_US@currency=JPY", "120", "\u00a5120"},
        // Exact: a binary float would not keep these digits.
        {"en_US", "12345678901234.99", "$12,345,678,901,234.99"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NumberFormatter(c.locale).stringFromDecimal(c.amount), c.expected) << c.locale << " " << c.amount;
}

TEST(NumberFormatter, IgnoresTheProcesssOwnLocale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Copied into a string, since the default is about to be replaced.
    std::string const before = uloc_getDefault();
    uloc_setDefault("de_DE", &status);
    std::string const price = NumberFormatter("en_US").stringFromDecimal("0.99");
    // The default belongs to the whole process, so it is put back for the tests that follow.
    uloc_setDefault(before.c_str(), &status);
    EXPECT_EQ(price, "$0.99");
}

TEST(NumberFormatter, RefusesLocalesWithoutCurrencyAndTextThatIsNoAmount)
{
    for (char const* locale : {"", "xx", "en", "C"})
    {
        EXPECT_FALSE(NumberFormatter::hasCurrency(locale)) << locale;
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { NumberFormatter f(locale); }),
                  std::string("The locale \"") + locale + "\" names no currency");
    }
    // Digits must stand on both sides of a point, and leading zeros are allowed. The last text is
    // all digits but 31 of them long, so length is limited too.
    struct Case
    {
        char const* text;
        bool decimal;
    } const cases[] = {
        {"0.99", true}, {"10", true},  {"007.50", true}, {"", false},     {".5", false},  {"5.", false},
        {"-1", false},  {"1e3", false}, {"0,99", false}, {"1.2.3", false}, {" 1", false}, {"nan", false},
        {"1234567890123456789012345678901", false},
    };
    NumberFormatter const us("en_US");
    for (Case const& c : cases)
    {
        EXPECT_EQ(NumberFormatter::isDecimal(c.text), c.decimal) << c.text;
        if (!c.decimal)
        {
            EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { us.stringFromDecimal(c.text); }),
                      std::string("\"") + c.text + "\" is no decimal amount");
        }
    }
}
} // namespace
