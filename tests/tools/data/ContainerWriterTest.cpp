/*
 * Checks the exact bytes that ByteWriter, ContainerWriter and SheetData produce, and the limits at
 * which they throw. Chunks nest by pairs of beginChunk() and endChunk(), with the contents written
 * through out() in between, and finish() yields the whole file.
 */
#include <datatool/ContainerWriter.h>
#include <datatool/Error.h>
#include <datatool/SheetData.h>
#include <gtest/gtest.h>
#include <string>

using datatool::ByteWriter;
using datatool::ContainerWriter;

namespace
{
std::vector<char> bytes(std::string const& text)
{
    // Takes a std::string built with an explicit length, since the expected data contains zero
    // bytes that would end a plain literal.
    return std::vector<char>(text.begin(), text.end());
}
} // namespace

TEST(ContainerWriter, WritesTheMagicTheLengthAndNestedChunkSizes)
{
    ContainerWriter out;
    out.beginChunk(0x54455354); // "TEST"
    out.out().writeShort(1);
    out.beginChunk(0x494E4E52); // "INNR"
    out.out().writeUTF("ab");
    out.endChunk();
    out.endChunk();
    out.beginChunk(0x454D5054); // "EMPT"
    // Sizes leave out their own 8 byte header: INNR holds 2 + 2 = 4, TEST 2 + 12 = 14, and the
    // file 10 + 12 + 8 = 30 (0x1e). EMPT was never ended, so finish() has to close it.
    std::vector<char> const expected = bytes(std::string("ZEVA\0\0\0\x1e", 8) + std::string("TEST\0\0\0\x0e\0\x01", 10) +
                                             std::string("INNR\0\0\0\x04\0\x02" "ab", 12) +
                                             std::string("EMPT\0\0\0\0", 8));
    EXPECT_EQ(out.finish(), expected);
}

TEST(ContainerWriter, NumbersAreBigEndianAndStringsCountTheirBytes)
{
    ByteWriter w;
    w.writeShort(-2);
    w.writeInt(0x01020304u);
    w.writeUTF("\xC3\xA9");
    // Only the low eight bits are kept, so 0x1FF is written as FF.
    w.writeByte(0x1FF);
    EXPECT_EQ(w.bytes(), bytes(std::string("\xFF\xFE\x01\x02\x03\x04\x00\x02\xC3\xA9\xFF", 11)));
    // Overwrites bytes 2 to 5 in place without changing the length.
    w.patchInt(2, 0xA0B0C0D0u);
    EXPECT_EQ(w.bytes()[2], static_cast<char>(0xA0));
    EXPECT_EQ(w.bytes()[5], static_cast<char>(0xD0));
}

TEST(ContainerWriter, RefusesWhatTheFormatCannotHold)
{
    ByteWriter w;
    EXPECT_NO_THROW(w.writeUTF(std::string(ByteWriter::MAX_UTF_BYTES, 'x')));
    EXPECT_THROW(w.writeUTF(std::string(ByteWriter::MAX_UTF_BYTES + 1, 'x')), datatool::Error);
    ContainerWriter out;
    EXPECT_THROW(out.endChunk(), datatool::Error);
    datatool::SheetData sheet;
    // One more than 32767, the largest count a signed 16-bit number holds.
    sheet.sprites.resize(32768);
    EXPECT_THROW(sheet.file(), datatool::Error);
}

TEST(ContainerWriter, TheHeaderlessSheetIsTheChunkBodyWithoutItsVersion)
{
    datatool::SheetData const sheet = {"a.png", {{"s", 1, 2, 3, 4, 5, 6, 0}}};
    std::vector<char> const file = sheet.file();
    // The 24 bytes are 7 for the image name, 2 for the count, 3 for the sprite's name and 6 * 2
    // for its numbers.
    std::vector<char> const headerless = sheet.headerlessFile();
    // Magic, length, tag, size and version come before the body.
    EXPECT_EQ(std::vector<char>(file.begin() + 18, file.end()), headerless);
    EXPECT_EQ(headerless, bytes(std::string("\0\x05" "a.png\0\x01\0\x01s\0\x01\0\x02\0\x03\0\x04\0\x05\0\x06", 24)));
}
