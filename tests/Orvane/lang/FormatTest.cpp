/*
 * Checks the text that lang::Format builds from a pattern with placeholders such as {0} or {1,x},
 * where an index picks the argument and the rest shapes a number. The string-returning format()
 * delivers the full text or throws for a malformed pattern. The overload that takes a buffer cuts
 * the text to fit, and a result above the given size tells the caller to retry with more room.
 */
#include <lang/Format.h>
#include <lang/FormatException.h>
#include <Throws.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using lang::Format;
using lang::Formattable;
using testsupport::thrownMessage;

namespace
{
struct NumberCase
{
    char const* pattern;
    double value;
    char const* expected;
};

// Converting NaN to an integer is undefined in C++, so the d and x cases pin an explicit 0 for it.
double const nan = std::numeric_limits<double>::quiet_NaN();

TEST(Format, NumbersPrintAsTheirNumberFormatSays)
{
    // Integer formats drop the fraction and clamp to their range: -2.9 gives -2, 3e10 gives
    // 2147483647, and x turns -1 into 0. Zeros before the point set the width of the whole text,
    // not of the integer part: 00000.0 turns 3.14159 into 003.1, five characters in all.
    NumberCase const cases[] = {
        {"{0}", 1234567, "1.23457e+06"},
        {"{0}", 2, "2"},
        {"{0,x}", 255, "ff"},
        {"{0,X}", 255, "FF"},
        {"{0x}", 255, "ff"},
        {"{0,x}", -1, "0"},
        {"{0,x}", 1e20, "ffffffff"},
        {"{0,d}", 2.9, "2"},
        {"{0,d}", -2.9, "-2"},
        {"{0,i}", 3e10, "2147483647"},
        {"{0,d}", -3e10, "-2147483648"},
        {"{0,d}", nan, "0"},
        {"{0,x}", nan, "0"},
        {"{0,0.00}", 3.14159, "3.14"},
        {"{0,000}", 7, "007"},
        {"{0,#}", 2.4, "2"},
        {"{0,.##}", 2.456, "2.46"},
        {"{0,#.##}", 2.456, "2.46"},
        {"{0,00.00}", 3.14159, "3.14"},
        {"{0,00000.0}", 3.14159, "003.1"},
        {"{0,5}", 0.5, "0.5"},
        {"{0,ab0x}", 255, "ff"},
        {"{0,#}", 1e40, "10000000000000000303786028427003666890752"},
    };
    for (NumberCase const& c : cases)
        EXPECT_EQ(Format(c.pattern, c.value).format(), c.expected) << c.pattern << " with " << c.value;
}

TEST(Format, ChoosesArgumentsByIndexInAnyOrder)
{
    EXPECT_EQ(Format("Failed to write {1} bytes to {0}", "save.lua", 12).format(), "Failed to write 12 bytes to save.lua");
    EXPECT_EQ(Format("{0}{0}-{1}", "ab", "c").format(), "abab-c");
    EXPECT_EQ(Format("{3}{2}{1}{0}", 1, 2, 3, 4).format(), "4321");
    // One digit is the index; the next is an (ignored) number format.
    EXPECT_EQ(Format("{12}", 0, 5).format(), "5");
}

TEST(Format, CopiesEscapesAndStrayBraces)
{
    EXPECT_EQ(Format("a\\{0}b", 1).format(), "a{0}b");
    EXPECT_EQ(Format("a\\\\b").format(), "a\\b");
    // A backslash with nothing after it to escape is dropped.
    EXPECT_EQ(Format("trailing\\").format(), "trailing");
    // Only a brace that ends the pattern is copied; with more text behind it, it must open a valid
    // placeholder.
    EXPECT_EQ(Format("ends in {").format(), "ends in {");
    EXPECT_EQ(Format("lone } brace").format(), "lone } brace");
    EXPECT_EQ(Format("string {0,x}", "text").format(), "string text");
    EXPECT_EQ(Format("none [{0}]", Formattable()).format(), "none []");
}

TEST(Format, MalformedPatternsThrowWithTheirPosition)
{
    struct Case
    {
        // Building a Format from a bad pattern must not throw, since this table is filled outside
        // thrownMessage.
        Format format;
        // Positions are zero-based indexes into the pattern: in "ab {4}" the digit stands at 4.
        char const* message;
    } const cases[] = {
        {Format("x{0"), "Failed to format \"x{0\", '}' not found after 2"},
        {Format("{a}", 1), "Failed to format \"{a}\", digit expected at 1"},
        {Format("{}", 1), "Failed to format \"{}\", argument index not found at 1"},
        {Format("{1}", 1), "Failed to format \"{1}\", invalid argument index at 1"},
        {Format("ab {4}", 1, 2, 3, 4), "Failed to format \"ab {4}\", invalid argument index at 4"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(thrownMessage<lang::FormatException>([&] { c.format.format(); }), c.message);
}

TEST(Format, BufferSizesAndResults)
{
    char buf[8] = "zzzzzzz";
    // With size 0 not even a terminator may be written, and the result 1 still exceeds the size.
    EXPECT_EQ(Format("abc").format(buf, 0), 1);
    EXPECT_EQ(buf[0], 'z');
    EXPECT_EQ(Format("abc").format(buf, 1), 2);
    EXPECT_STREQ(buf, "");
    // The result counts the terminator, so three characters in four bytes return 4, which means
    // the text fitted.
    EXPECT_EQ(Format("abc").format(buf, 4), 4);
    EXPECT_STREQ(buf, "abc");
    EXPECT_GT(Format("abcdef").format(buf, 4), 4);
    EXPECT_STREQ(buf, "abc");
    EXPECT_GT(Format("{0}", "abcdef").format(buf, 4), 4);
    EXPECT_STREQ(buf, "abc");
    // A number can be cut in the middle: the a, two digits and the terminator fill the four bytes.
    EXPECT_GT(Format("a{0}", 123456).format(buf, 4), 4);
    EXPECT_STREQ(buf, "a12");
}

TEST(Format, ErrorsBeyondAFullBufferShowOnlyOnRetry)
{
    char buf[4];
    Format const f("abcdef{");
    // The buffer is full after "abc", so this call reports a lack of room instead of the bad
    // placeholder at index 6.
    EXPECT_GT(Format("abcdef{x").format(buf, sizeof(buf)), 4);
    EXPECT_THROW(Format("abcdef{x").format(), lang::FormatException);
    EXPECT_EQ(f.format(), "abcdef{");
}

TEST(Format, LongTextsGrowTheBuffer)
{
    // The lengths straddle 512 and 1024. The two angle brackets shift them again: 510 becomes 512
    // characters, or 513 bytes with the terminator.
    for (size_t len : {0u, 1u, 510u, 511u, 512u, 513u, 1023u, 1024u, 5000u})
    {
        std::string const text(len, 'q');
        EXPECT_EQ(Format(text).format(), text) << len;
        EXPECT_EQ(Format("<{0}>", text).format(), "<" + text + ">") << len;
    }
}

TEST(Format, CopiesEveryMember)
{
    Format a("{0}-{1}", "x", 2);
    Format b;
    b = a;
    Format c(b);
    EXPECT_EQ(c.format(), "x-2");
    EXPECT_EQ(c.arguments(), 2);
    EXPECT_EQ(c.pattern(), "{0}-{1}");
}
} // namespace
