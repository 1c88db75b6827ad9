/*
 * Checks the lang::string helpers for case change, trimming, splitting and conversion between
 * UTF-8 and UTF-16. Tables pair inputs with exact outputs and lean on edges such as empty text and
 * broken sequences. The conversions raise no error in these cases: what they cannot decode or
 * encode is missing from the result.
 */
#include <lang/String.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
typedef std::vector<std::string> Pieces;
typedef std::basic_string<unsigned short> U16;

TEST(String, CaseChangesOnlyTouchAsciiLetters)
{
    std::string const mixed = "Photo_01.JpEg \xC3\xA9\xC3\x89";
    EXPECT_EQ(lang::string::toupper(mixed), "PHOTO_01.JPEG \xC3\xA9\xC3\x89");
    EXPECT_EQ(lang::string::tolower(mixed), "photo_01.jpeg \xC3\xA9\xC3\x89");
    // The explicit length keeps the zero byte in the text; the change must carry on past it to the
    // b.
    EXPECT_EQ(lang::string::toupper(std::string("a\0b", 3)), std::string("A\0B", 3));
}

TEST(String, TrimDropsOuterBlanksOnly)
{
    // Blanks are space, tab, carriage return and line feed; form feed and vertical tab stay.
    struct Case
    {
        char const* in;
        char const* out;
    } const cases[] = {
        {" \tx y\r\n", "x y"},
        {"x", "x"},
        {"", ""},
        {" \n\t\r \n", ""},
        {"\fx\v", "\fx\v"},
        {"  a  b  ", "a  b"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(lang::string::trim(c.in), c.out) << "trim of \"" << c.in << "\"";
}

TEST(String, SplitKeepsEveryPiece)
{
    // The text is scanned from the left without overlap, and n separators give n + 1 pieces:
    // "aaaa" by "aa" has two separators and so three empty pieces. An empty separator returns the
    // text whole.
    struct Case
    {
        char const* text;
        char const* sep;
        Pieces pieces;
    } const cases[] = {
        {"a,,b", ",", {"a", "", "b"}},
        {"abc", ",", {"abc"}},
        {"a--b--", "--", {"a", "b", ""}},
        {"", ",", {""}},
        {",", ",", {"", ""}},
        {"---", "--", {"", "-"}},
        {"aaaa", "aa", {"", "", ""}},
        {"a b", "", {"a b"}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(lang::string::split(c.text, c.sep), c.pieces) << "split of \"" << c.text << "\" by \"" << c.sep << "\"";
}

TEST(String, ToUTF16SkipsWhatDoesNotDecodeOrEncode)
{
    // Code points above 0xFFFF become a surrogate pair. For 0x1F600, subtracting 0x10000 leaves
    // 0xF600; its upper ten bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    struct Case
    {
        std::string utf8;
        U16 utf16;
    } const cases[] = {
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"\xFF", {}},
        {"a\x80" "b", {'a', 'b'}},
        {"\xE2\x82", {}},
        {"x\xE2\x82", {'x'}},
        {std::string("\0", 1), {0}},
        // Above 0x10FFFF: decodes, but has no UTF-16 form.
        {"\xF7\xBF\xBF\xBF" "z", {'z'}},
        {"\xF4\x90\x80\x80", {}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("UTF-8 of " + std::to_string(c.utf8.size()) + " bytes: " + c.utf8);
        EXPECT_EQ(lang::string::toUTF16string(c.utf8), c.utf16);
    }
}

TEST(String, ToUTF8SkipsUnitsThatDoNotDecode)
{
    // The two halves of a pair are treated differently when alone: a high surrogate is dropped,
    // while a low one is encoded as three bytes like an ordinary unit.
    struct Case
    {
        U16 utf16;
        std::string utf8;
    } const cases[] = {
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{0xD83D}, ""},
        {{'a', 0xD83D}, "a"},
        {{0xDE00}, "\xED\xB8\x80"},
        {{'h', 0xE9, 0x20AC}, "h\xC3\xA9\xE2\x82\xAC"},
        {{}, ""},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("UTF-16 of " + std::to_string(c.utf16.size()) + " units");
        EXPECT_EQ(lang::string::toUTF8string(c.utf16), c.utf8);
    }
}

TEST(String, UTF8RoundTripsThroughUTF16)
{
    // Holds sequences of one to four bytes; the four-byte one has to pass through a surrogate
    // pair.
    std::string const text = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC";
    EXPECT_EQ(lang::string::toUTF8string(lang::string::toUTF16string(text)), text);
}
} // namespace
