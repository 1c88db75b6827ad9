/*
 * Checks how io::DataInputStream turns raw bytes into big-endian numbers, length-prefixed strings
 * and runs of characters, and what it throws when the bytes run out or a length is bad. Each test
 * puts its input in a Bytes, which holds the data, an in-memory stream over it and the reader on
 * top, and then calls the reader. Where one loop covers several read methods, the table carries a
 * lambda that picks the method. Errors are compared by their full text, which names the wrapped
 * stream, not the reader.
 */
#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <io/IOException.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <string>

using testsupport::thrownMessage;

namespace
{
// Members are built in the order they are declared, and the constructor relies on it: stream is
// given a pointer into data, and in is given stream. Moving one of them up would hand over
// something not yet built.
struct Bytes
{
    std::string data;
    io::ByteArrayInputStream stream;
    io::DataInputStream in;

    explicit Bytes(std::string const& d) : data(d), stream(data.data(), static_cast<int>(data.size())), in(stream) {}
};

TEST(DataInputStream, ReadsBigEndianNumbers)
{
    struct Case
    {
        // Inputs with a zero byte need an explicit length, because building a string from a bare
        // literal stops at the first zero: "\x80\0" would arrive as one byte.
        std::string bytes;
        // One return type serves every read method, since a double holds each 32-bit integer and
        // float exactly. That is why the results can be compared with EXPECT_EQ. For example, C0
        // 20 00 00 is sign 1, exponent 128 - 127 = 1 and mantissa 1.25, which gives -2.5.
        std::function<double(io::DataInputStream&)> read;
        double expected;
        char const* what;
    } const cases[] = {
        {"\xFF", [](io::DataInputStream& in) { return in.readByte(); }, 255, "readByte"},
        {"\xFF", [](io::DataInputStream& in) { return in.readChar(); }, -1, "readChar"},
        {"\x7F", [](io::DataInputStream& in) { return in.readChar(); }, 127, "readChar"},
        {std::string("\0", 1), [](io::DataInputStream& in) { return in.readBoolean(); }, 0, "readBoolean"},
        {"\x02", [](io::DataInputStream& in) { return in.readBoolean(); }, 1, "readBoolean"},
        {"\xFF\xFE", [](io::DataInputStream& in) { return in.readShort(); }, -2, "readShort"},
        {"\x7F\xFF", [](io::DataInputStream& in) { return in.readShort(); }, 32767, "readShort"},
        {std::string("\x80\0", 2), [](io::DataInputStream& in) { return in.readShort(); }, -32768, "readShort"},
        {std::string("\0\0\1\0", 4), [](io::DataInputStream& in) { return in.readInt(); }, 256, "readInt"},
        {"\xFF\xFF\xFF\xFE", [](io::DataInputStream& in) { return in.readInt(); }, -2, "readInt"},
        {std::string("\x80\0\0\0", 4), [](io::DataInputStream& in) { return in.readInt(); }, -2147483648.0, "readInt"},
        {std::string("\x3F\x80\0\0", 4), [](io::DataInputStream& in) { return in.readFloat(); }, 1, "readFloat"},
        {std::string("\xC0\x20\0\0", 4), [](io::DataInputStream& in) { return in.readFloat(); }, -2.5, "readFloat"},
        {"\x40\x09\x21\xFB\x54\x44\x2D\x18", [](io::DataInputStream& in) { return in.readDouble(); }, M_PI,
         "readDouble"},
    };
    for (Case const& c : cases)
    {
        Bytes b(c.bytes);
        EXPECT_EQ(c.read(b.in), c.expected) << c.what << " of " << c.bytes.size() << " bytes";
        // Nothing may be left over: this shows that the read took exactly the width of its type.
        EXPECT_EQ(b.in.available(), 0) << c.what;
    }
}

TEST(DataInputStream, ShortReadsNameTheStream)
{
    struct Case
    {
        char const* bytes;
        // Every read asks for at least one byte more than remains. In the last case the first
        // readFully succeeds and uses up all three bytes, so it is the second that throws.
        std::function<void(io::DataInputStream&)> read;
    } const cases[] = {
        {"abc", [](io::DataInputStream& in) { in.readInt(); }},
        {"a", [](io::DataInputStream& in) { in.readShort(); }},
        {"abcdefg", [](io::DataInputStream& in) { in.readDouble(); }},
        {"abc", [](io::DataInputStream& in) { in.readFloat(); }},
        {"", [](io::DataInputStream& in) { in.readByte(); }},
        {"", [](io::DataInputStream& in) { in.readBoolean(); }},
        {"abc", [](io::DataInputStream& in) { in.readChars(4); }},
        {"abc", [](io::DataInputStream& in) { char buf[3]; in.readFully(buf, 3); in.readFully(buf, 1); }},
    };
    for (Case const& c : cases)
    {
        Bytes b(c.bytes);
        EXPECT_EQ(thrownMessage<io::IOException>([&] { c.read(b.in); }), "Unexpected end of file in ByteArrayInputStream.")
            << "from \"" << c.bytes << "\"";
    }
}

TEST(DataInputStream, ReadsLengthPrefixedStrings)
{
    struct Case
    {
        // A two-byte big-endian count comes first and counts bytes, not characters: C3 A9 is one
        // character but needs a count of 2. Bytes after the counted ones are not part of the text,
        // and a zero inside it is kept.
        std::string bytes;
        std::string text;
    } const cases[] = {
        {std::string("\0\3abc", 5), "abc"},
        {std::string("\0\0xyz", 5), ""},
        {std::string("\0\3a\0b", 5), std::string("a\0b", 3)},
        {std::string("\0\2\xC3\xA9rest", 8), "\xC3\xA9"},
    };
    for (Case const& c : cases)
    {
        Bytes b(c.bytes);
        EXPECT_EQ(b.in.readUTF(), c.text) << "length " << int(c.bytes[1]);
    }

    // The literal is in two pieces because a, b and c are hex digits and would be taken into the
    // last escape. The count FF FF reads as -1, which is reported as invalid data, not as a short
    // stream.
    Bytes negative("\xFF\xFF" "abc");
    EXPECT_EQ(thrownMessage<io::IOException>([&] { negative.in.readUTF(); }), "Invalid UTF-8 data in ByteArrayInputStream.");
    // The count is checked against what the stream holds before anything is copied.
    Bytes longer(std::string("\x7F\xFF" "ab", 4));
    // The count 7F FF is 32767, a valid positive length, but only two bytes follow it.
    EXPECT_EQ(thrownMessage<io::IOException>([&] { longer.in.readUTF(); }), "Unexpected end of file in ByteArrayInputStream.");
}

TEST(DataInputStream, ReadsStringsIntoACallersBuffer)
{
    char buf[3] = {'x', 'x', 'x'};
    Bytes fits(std::string("\0\2ab", 4));
    // The buffer size includes the closing zero, so two characters fill a buffer of 3 exactly. The
    // three characters of the next case would need 4.
    fits.in.readUTF(buf, 3);
    EXPECT_EQ(std::string(buf, 3), std::string("ab\0", 3));

    Bytes tooLong(std::string("\0\3abc", 5));
    EXPECT_EQ(thrownMessage<io::IOException>([&] { tooLong.in.readUTF(buf, 3); }),
              "Too small buffer (3) for UTF-8 data in ByteArrayInputStream.");
    Bytes negative(std::string("\x80\0", 2));
    EXPECT_EQ(thrownMessage<io::IOException>([&] { negative.in.readUTF(buf, 3); }),
              "Invalid UTF-8 data in ByteArrayInputStream.");
    // The count of 2 fits the buffer, so the failure comes from the stream, which has one byte
    // left.
    Bytes shortData(std::string("\0\2a", 3));
    EXPECT_EQ(thrownMessage<io::IOException>([&] { shortData.in.readUTF(buf, 3); }),
              "Unexpected end of file in ByteArrayInputStream.");
}

TEST(DataInputStream, ReadCharsStopsEachPieceAtAZero)
{
    Bytes small(std::string("ab\0cd", 5));
    EXPECT_EQ(small.in.readChars(5), "ab");
    // The bytes after the zero are dropped from the result but still consumed, so the stream moves
    // on by the full count.
    EXPECT_EQ(small.in.available(), 0);

    // Pieces are 249 bytes: a zero in the first cuts only the first.
    std::string data(300, 'x');
    // Index 10 falls in the first piece (0 to 248) and index 260 in the second (249 to 299). The
    // pieces therefore give 10 and 260 - 249 = 11 characters, 21 in all.
    data[10] = 0;
    data[260] = 0;
    Bytes big(data);
    EXPECT_EQ(big.in.readChars(300), std::string(10, 'x') + std::string(260 - 249, 'x'));
    EXPECT_EQ(big.in.readChars(0), "");
}

TEST(DataInputStream, PassesStreamOperationsThrough)
{
    Bytes b("0123456789");
    EXPECT_EQ(b.in.skip(2), 2);
    char c;
    EXPECT_EQ(b.in.read(&c, 1), 1);
    EXPECT_EQ(c, '2');
    // A seek returns 1, not the new position. Two back from the end of ten bytes is position 8,
    // which leaves the two bytes checked next.
    EXPECT_EQ(b.in.seek(-2, io::InputStream::SEEK_FROM_END), 1);
    EXPECT_EQ(b.in.available(), 2);
    // The wrapped stream stands at the same place as the reader, so the reader has not read ahead.
    EXPECT_EQ(b.stream.available(), 2);
    EXPECT_EQ(b.in.toString(), "ByteArrayInputStream");
}
} // namespace
