/*
 * Checks how UTFConverter turns bytes into one code point and one code point into bytes, for each
 * encoding type and for type values it does not know. Both directions return nonzero on success
 * and report a byte count through a pointer, which is checked on failure as well. The tables run
 * through boundary values, broken input and short buffers. Decoding is lenient about odd UTF-8
 * values, while encoding refuses what has no form in the target encoding. The remaining tests
 * cover the default byte order and reversed pointer ranges.
 */
#include <lang/UTFConverter.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

using lang::UTFConverter;

namespace
{
typedef std::vector<unsigned char> Bytes;

std::string hex(Bytes const& b)
{
    std::string s;
    // Two hex digits, a space and the terminator fill this exactly.
    char buf[4];
    for (unsigned char c : b)
    {
        std::snprintf(buf, sizeof(buf), "%02X ", c);
        s += buf;
    }
    return s;
}

// One input with the expected outcome. When ok is 0, used still matters: a positive value is the
// number of bytes to step over before trying again, while 0 means nothing was consumed, as with
// empty input, an incomplete first unit or an unknown encoding.
struct DecodeCase
{
    UTFConverter::EncodingType type;
    Bytes bytes;
    int ok;
    int used;
    int codePoint; // checked only when ok
};

TEST(UTFConverter, DecodesOneCodePointAndReportsTheBytesUsed)
{
    // UTF-8 joins the payload bits of its bytes: E2 82 AC gives 2, 2 and 0x2C, so 0x2000 + 0x80 +
    // 0x2C = 0x20AC. A broken UTF-8 sequence uses one byte, however many were present, so decoding
    // can resume at the next. In UTF-16 a high surrogate without its partner fails and uses its
    // two bytes, but a lone low surrogate decodes as itself.
    DecodeCase const cases[] = {
        {UTFConverter::ENCODING_ASCII, {}, 0, 0, 0},
        {UTFConverter::ENCODING_ASCII, {0x41, 0x42}, 1, 1, 0x41},
        {UTFConverter::ENCODING_ASCII, {0xE9}, 1, 1, 233},
        {UTFConverter::ENCODING_UTF8, {}, 0, 0, 0},
        {UTFConverter::ENCODING_UTF8, {0x7F}, 1, 1, 0x7F},
        {UTFConverter::ENCODING_UTF8, {0xC3, 0xA9}, 1, 2, 0xE9},
        {UTFConverter::ENCODING_UTF8, {0xE2, 0x82, 0xAC, 0x41}, 1, 3, 0x20AC},
        {UTFConverter::ENCODING_UTF8, {0xF0, 0x9F, 0x98, 0x80}, 1, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF8, {0xF4, 0x8F, 0xBF, 0xBF}, 1, 4, 0x10FFFF},
        // Overlong forms, encoded surrogates and values above 0x10FFFF decode as they are.
        {UTFConverter::ENCODING_UTF8, {0xC0, 0x80}, 1, 2, 0},
        {UTFConverter::ENCODING_UTF8, {0xE0, 0x80, 0xAF}, 1, 3, 0x2F},
        {UTFConverter::ENCODING_UTF8, {0xED, 0xA0, 0x80}, 1, 3, 0xD800},
        {UTFConverter::ENCODING_UTF8, {0xF7, 0xBF, 0xBF, 0xBF}, 1, 4, 0x1FFFFF},
        // A stray continuation byte, a lead byte of five or more, a cut-off sequence.
        {UTFConverter::ENCODING_UTF8, {0x80}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xBF, 0x41}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xFF}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xE2, 0x82}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF8, {0xF0, 0x9F, 0x98}, 0, 1, 0},
        {UTFConverter::ENCODING_UTF16LE, {0x41}, 0, 0, 0},
        {UTFConverter::ENCODING_UTF16LE, {0xAC, 0x20}, 1, 2, 0x20AC},
        {UTFConverter::ENCODING_UTF16BE, {0x20, 0xAC}, 1, 2, 0x20AC},
        {UTFConverter::ENCODING_UTF16, {0xAC, 0x20}, 1, 2, 0x20AC},
        {UTFConverter::ENCODING_UTF16LE, {0x3D, 0xD8, 0x00, 0xDE}, 1, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF16BE, {0xD8, 0x3D, 0xDE, 0x00}, 1, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF16LE, {0x3D, 0xD8, 0x00}, 0, 2, 0},
        {UTFConverter::ENCODING_UTF16LE, {0x00, 0xDE}, 1, 2, 0xDE00},
        {UTFConverter::ENCODING_UTF32LE, {0x00, 0xF6, 0x01}, 0, 0, 0},
        {UTFConverter::ENCODING_UTF32LE, {0x00, 0xF6, 0x01, 0x00}, 1, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF32BE, {0x00, 0x01, 0xF6, 0x00}, 1, 4, 0x1F600},
        {UTFConverter::ENCODING_UTF32, {0x00, 0xF6, 0x01, 0x00}, 1, 4, 0x1F600},
        {static_cast<UTFConverter::EncodingType>(9), {0x41, 0x41, 0x41, 0x41}, 0, 0, 0},
    };
    for (DecodeCase const& c : cases)
    {
        SCOPED_TRACE("encoding " + std::to_string(c.type) + ", bytes " + hex(c.bytes));
        UTFConverter const conv(c.type);
        // No case expects -1, so an output that decode leaves unset makes the comparison fail.
        int used = -1;
        int cp = -1;
        EXPECT_EQ(conv.decode(c.bytes.data(), c.bytes.data() + c.bytes.size(), &used, &cp) != 0, c.ok != 0);
        EXPECT_EQ(used, c.used);
        if (c.ok)
        {
            EXPECT_EQ(cp, c.codePoint);
        }
    }
}

// One code point with the bytes it should become. The room is the number of bytes offered: where
// it is ample and bytes is empty, the code point itself is refused, and elsewhere the space is too
// small.
struct EncodeCase
{
    UTFConverter::EncodingType type;
    int codePoint;
    int room;
    Bytes bytes; // empty when encoding fails
};

TEST(UTFConverter, EncodesWhatFitsAndDropsWhatCannotBeEncoded)
{
    // The UTF-8 rows sit on the edges where the length changes: 0x7F, 0x7FF and 0xFFFF are the
    // last values of one, two and three bytes. Four bytes carry 21 bits, so 0x1FFFFF fits and
    // 0x200000 does not. In UTF-16, 0x10FFFF less 0x10000 is 0xFFFFF, which fills both ten-bit
    // halves and gives DBFF DFFF; 0x110000 would need one bit more.
    EncodeCase const cases[] = {
        {UTFConverter::ENCODING_ASCII, 0x41, 1, {0x41}},
        {UTFConverter::ENCODING_ASCII, 233, 4, {}},
        {UTFConverter::ENCODING_ASCII, 0x41, 0, {}},
        {UTFConverter::ENCODING_ASCII, -1, 4, {}},
        {UTFConverter::ENCODING_UTF8, 0x7F, 1, {0x7F}},
        {UTFConverter::ENCODING_UTF8, 0x80, 2, {0xC2, 0x80}},
        {UTFConverter::ENCODING_UTF8, 0x7FF, 2, {0xDF, 0xBF}},
        {UTFConverter::ENCODING_UTF8, 0x800, 3, {0xE0, 0xA0, 0x80}},
        {UTFConverter::ENCODING_UTF8, 0x20AC, 3, {0xE2, 0x82, 0xAC}},
        {UTFConverter::ENCODING_UTF8, 0xDE00, 3, {0xED, 0xB8, 0x80}},
        {UTFConverter::ENCODING_UTF8, 0xFFFF, 3, {0xEF, 0xBF, 0xBF}},
        {UTFConverter::ENCODING_UTF8, 0x10000, 4, {0xF0, 0x90, 0x80, 0x80}},
        {UTFConverter::ENCODING_UTF8, 0x1FFFFF, 4, {0xF7, 0xBF, 0xBF, 0xBF}},
        {UTFConverter::ENCODING_UTF8, 0x200000, 8, {}},
        {UTFConverter::ENCODING_UTF8, -1, 8, {}},
        {UTFConverter::ENCODING_UTF8, 0x20AC, 2, {}},
        {UTFConverter::ENCODING_UTF8, 0x41, 0, {}},
        {UTFConverter::ENCODING_UTF16LE, 0x20AC, 2, {0xAC, 0x20}},
        {UTFConverter::ENCODING_UTF16BE, 0x20AC, 2, {0x20, 0xAC}},
        {UTFConverter::ENCODING_UTF16, 0x20AC, 2, {0xAC, 0x20}},
        {UTFConverter::ENCODING_UTF16LE, 0x20AC, 1, {}},
        {UTFConverter::ENCODING_UTF16LE, 0x1F600, 4, {0x3D, 0xD8, 0x00, 0xDE}},
        {UTFConverter::ENCODING_UTF16BE, 0x1F600, 4, {0xD8, 0x3D, 0xDE, 0x00}},
        {UTFConverter::ENCODING_UTF16BE, 0x10FFFF, 4, {0xDB, 0xFF, 0xDF, 0xFF}},
        {UTFConverter::ENCODING_UTF16LE, 0x1F600, 3, {}},
        // No surrogate pair exists above 0x10FFFF.
        {UTFConverter::ENCODING_UTF16LE, 0x110000, 4, {}},
        {UTFConverter::ENCODING_UTF16BE, 0x1FFFFF, 4, {}},
        {UTFConverter::ENCODING_UTF16LE, -1, 4, {}},
        {UTFConverter::ENCODING_UTF32LE, 0x1F600, 4, {0x00, 0xF6, 0x01, 0x00}},
        {UTFConverter::ENCODING_UTF32BE, 0x1F600, 4, {0x00, 0x01, 0xF6, 0x00}},
        {UTFConverter::ENCODING_UTF32, 0x41, 4, {0x41, 0, 0, 0}},
        {UTFConverter::ENCODING_UTF32BE, 0x41, 3, {}},
        {static_cast<UTFConverter::EncodingType>(0), 0x41, 4, {}},
    };
    for (EncodeCase const& c : cases)
    {
        SCOPED_TRACE("encoding " + std::to_string(c.type) + ", code point " + std::to_string(c.codePoint) +
                     ", room " + std::to_string(c.room));
        UTFConverter const conv(c.type);
        // The filler 0xEE occurs in no expected output, so a stray write shows up. Eight bytes is
        // also the largest room in the table, which keeps buf + c.room inside the array.
        unsigned char buf[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        int written = -1;
        int const ok = conv.encode(buf, buf + c.room, &written, c.codePoint);
        EXPECT_EQ(ok != 0, !c.bytes.empty());
        // On failure written must be set to 0, because only an empty range equals the empty bytes
        // of a failing case.
        EXPECT_EQ(Bytes(buf, buf + written), c.bytes);
        // Nothing is written past the room given.
        for (int i = c.room; i < 8; ++i)
            EXPECT_EQ(buf[i], 0xEE) << "byte " << i;
    }
}

// The names without a byte order are resolved on construction, so type() returns the little-endian
// variant and not the value passed in. UTF-8 has no byte order and stays as it is.
TEST(UTFConverter, NativeOrdersAreStoredAsLittleEndian)
{
    EXPECT_EQ(UTFConverter(UTFConverter::ENCODING_UTF16).type(), UTFConverter::ENCODING_UTF16LE);
    EXPECT_EQ(UTFConverter(UTFConverter::ENCODING_UTF32).type(), UTFConverter::ENCODING_UTF32LE);
    EXPECT_EQ(UTFConverter(UTFConverter::ENCODING_UTF8).type(), UTFConverter::ENCODING_UTF8);
}

TEST(UTFConverter, ReversedRangeHoldsNothing)
{
    unsigned char const bytes[4] = {0x41, 0x41, 0x41, 0x41};
    int used = -1;
    int cp = 0;
    // The end lies two bytes before the start. Taken as an unsigned length, that -2 would look
    // like a huge input, so the range has to count as empty, with nothing used.
    EXPECT_EQ(UTFConverter(UTFConverter::ENCODING_UTF8).decode(bytes + 2, bytes, &used, &cp), 0);
    EXPECT_EQ(used, 0);
    unsigned char out[4];
    int written = -1;
    // The same rule holds for output: a room of -4 must be refused although the code point is
    // valid, and written is still set.
    EXPECT_EQ(UTFConverter(UTFConverter::ENCODING_UTF32LE).encode(out + 4, out, &written, 0x41), 0);
    EXPECT_EQ(written, 0);
}
} // namespace
