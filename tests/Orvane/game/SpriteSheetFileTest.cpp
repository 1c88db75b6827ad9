/*
 * Loads sprite sheets from bytes built in memory and checks the sprites, the image files requested
 * and the errors. A test serializes its data with or without the container header, the fixture
 * writes the bytes into the bundle, and the SpriteSheet constructor does the whole load, so a
 * failure shows up as an exception from construction. Damaged input is made by patching sizes in a
 * good file or by writing chunks by hand. Framing errors share one message, while a truncated body
 * or a missing file is reported differently.
 */
#include "BundleFixture.h"
#include <datatool/ContainerWriter.h>
#include <datatool/SheetData.h>
#include <game/ContainerReader.h>
#include <game/SpriteSheet.h>
#include <io/IOException.h>
#include <Throws.h>

using datatool::ContainerWriter;
using datatool::SheetData;
using game::SpriteSheet;
using lang::Ptr;
using testsupport::thrownMessage;

namespace
{
// After the name come x, y, width, height, pivot x and pivot y, as expectSheet reads them back for
// "hero". The last number is not checked here.
SheetData const SHEET = {"atlas.png",
                         {{"hero", 32, 16, 48, 8, 3, 4, 0}, {"tree", 0, 0, 16, 32, 8, 30, 0}, {"", 1, 2, 3, 4, 5, 6, 0}}};

class SpriteSheetFile : public gametest::BundleFixture
{
protected:
    Ptr<SpriteSheet> load(std::vector<char> const& bytes)
    {
        write("sheets/s.dat", bytes);
        return new SpriteSheet(ctx, "sheets/s.dat");
    }

    // The sheet is built inside the lambda because the constructor is what throws; its message is
    // returned for comparison.
    std::string malformed(std::vector<char> const& bytes)
    {
        write("sheets/s.dat", bytes);
        return thrownMessage<io::IOException>([this] { SpriteSheet sheet(ctx, "sheets/s.dat"); });
    }

    static void expectSheet(SpriteSheet const& sheet)
    {
        ASSERT_EQ(sheet.getSprites().size(), 3u);
        game::Sprite const* hero = sheet.getSprite("hero");
        // A failed ASSERT leaves this function before the null pointer is used, but the calling
        // test carries on.
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->getSheet(), &sheet);
        EXPECT_EQ(hero->getPositionInSheetX(), 32);
        EXPECT_EQ(hero->getPositionInSheetY(), 16);
        EXPECT_EQ(hero->getWidth(), 48);
        EXPECT_EQ(hero->getHeight(), 8);
        EXPECT_EQ(hero->getPivotX(), 3);
        EXPECT_EQ(hero->getPivotY(), 4);
        // The image is 128 by 64.
        EXPECT_EQ(hero->getTextureCoordinates()[0], math::float2(0.25f, 0.25f));
        // Index 3 is the bottom right corner: (32 + 48) / 128 = 0.625 and (16 + 8) / 64 = 0.375.
        EXPECT_EQ(hero->getTextureCoordinates()[3], math::float2(0.625f, 0.375f));
        EXPECT_EQ(sheet.getSprite("tree")->getPivotY(), 30);
        EXPECT_NE(sheet.getSprite(""), nullptr);
    }
};

// A sheet file with the other chunks and versions a reader must pass over around one SPRT chunk.
std::vector<char> withNeighbours(SheetData const& sheet)
{
    ContainerWriter out;
    out.beginChunk(game::ContainerReader::TEXT);
    out.out().writeShort(1);
    out.out().writeUTF("not for sheets");
    out.endChunk();
    // This chunk has the sprite tag but version 2. If it were read, "future.png" would be
    // requested and the list of files read would differ.
    out.beginChunk(game::ContainerReader::SPRT);
    out.out().writeShort(2);
    out.out().writeUTF("future.png");
    out.endChunk();
    sheet.writeChunk(out);
    // An unknown tag with an empty body: the reader has to step over a chunk of size zero as well.
    out.beginChunk(game::fourCC("XTRA"));
    out.endChunk();
    return out.finish();
}
} // namespace

TEST_F(SpriteSheetFile, ReadsTheSpritesAndTheImageBesideTheSheet)
{
    Ptr<SpriteSheet> sheet = load(SHEET.file());
    expectSheet(*sheet);
    // The sheet stores just "atlas.png"; the path is resolved against the directory of the sheet
    // file.
    EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"sheets/atlas.png"});
    EXPECT_EQ(sheet->getImage()->width(), 128);
}

TEST_F(SpriteSheetFile, TheHeaderlessFormGivesTheSameSheet)
{
    expectSheet(*load(SHEET.headerlessFile()));
}

TEST_F(SpriteSheetFile, OtherTagsAndVersionsAreSkipped)
{
    expectSheet(*load(withNeighbours(SHEET)));
    EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"sheets/atlas.png"});
}

TEST_F(SpriteSheetFile, EverySpriteChunkIsReadAndTheLastImageStays)
{
    // The size differs from the 128 by 64 of the first image, so the width alone tells which image
    // the sheet kept.
    ctx->addImageFile("sheets/more/second.png", 32, 32);
    write("sheets/more/second.png", {'x'});
    SheetData second = {"more/second.png", {{"hero", 0, 0, 16, 16, 0, 0, 0}, {"rock", 16, 0, 8, 8, 0, 0, 0}}};
    ContainerWriter out;
    SHEET.writeChunk(out);
    second.writeChunk(out);
    Ptr<SpriteSheet> sheet = load(out.finish());
    EXPECT_EQ(ctx->filesRead(), (std::vector<std::string>{"sheets/atlas.png", "sheets/more/second.png"}));
    EXPECT_EQ(sheet->getImage()->width(), 32);
    // Three sprites plus two, less the one "hero" that both chunks define.
    EXPECT_EQ(sheet->getSprites().size(), 4u);
    // The later sprite of a name replaces the earlier one.
    EXPECT_EQ(sheet->getSprite("hero")->getWidth(), 16);
    EXPECT_EQ(sheet->getSprite("tree")->getWidth(), 16);
}

TEST_F(SpriteSheetFile, ALengthBelowTheRestIsAcceptedAndTheReadingGoesOn)
{
    datatool::ByteWriter bytes;
    bytes.writeBytes(SHEET.file());
    // A length of 1 is far less than what follows, yet the whole sheet must still come out. The
    // length is an upper check against the file size and does not end the reading.
    bytes.patchInt(ContainerWriter::LENGTH_OFFSET, 1);
    expectSheet(*load(bytes.bytes()));
}

TEST_F(SpriteSheetFile, BadFramingSizesAndCountsAreMalformed)
{
    struct Case
    {
        char const* name;
        std::vector<char> bytes;
    };
    std::vector<char> const good = SHEET.file();
    // Works on a copy of the good file, so each case carries a single damaged field.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        datatool::ByteWriter w;
        w.writeBytes(good);
        w.patchInt(offset, value);
        return w.bytes();
    };
    auto chunk = [](std::uint32_t size, std::vector<char> body) {
        ContainerWriter out;
        // beginChunk returns the offset of the size field. The size is patched after finish() so
        // that the caller's number is the one in the file.
        std::size_t const sizeAt = out.beginChunk(game::ContainerReader::SPRT);
        out.out().writeBytes(body);
        out.endChunk();
        datatool::ByteWriter w;
        w.writeBytes(out.finish());
        w.patchInt(sizeAt, size);
        return w.bytes();
    };
    // What follows the length field, and what follows the first chunk's size field.
    std::uint32_t const rest = static_cast<std::uint32_t>(good.size() - 8);
    // The first 8 bytes are the file's tag and length, the next 8 the chunk's tag and size. That
    // puts the length at offset 4 and the chunk size at offset 12, the offsets patched below.
    std::uint32_t const body = static_cast<std::uint32_t>(good.size() - 16);
    Case const cases[] = {
        {"length one beyond the rest", patched(4, rest + 1)},
        {"length with the top bit set", patched(4, 0x80000000u)},
        {"chunk size beyond the rest", patched(12, body + 1)},
        {"chunk size as a negative number", patched(12, 0xFFFFFFF0u)},
        {"sprite chunk without room for a version", chunk(0, {})},
        {"sprite chunk of one byte", chunk(1, {0})},
        {"more sprites than bytes", [] {
             // The count claims 1000 sprites, but only one follows: 2 + 3 bytes of name and six
             // shorts, 17 bytes in all. The count must be refused against the bytes left.
             ContainerWriter out;
             out.beginChunk(game::ContainerReader::SPRT);
             out.out().writeShort(1);
             out.out().writeUTF("atlas.png");
             out.out().writeShort(1000);
             out.out().writeUTF("one");
             for (int i = 0; i < 6; ++i)
                 out.out().writeShort(1);
             return out.finish();
         }()},
    };
    for (Case const& c : cases)
        EXPECT_EQ(malformed(c.bytes), "Malformed ZEVA file: sheets/s.dat") << c.name;
}

TEST_F(SpriteSheetFile, ABodyThatEndsEarlyFailsAsTheDataReaderReportsIt)
{
    std::vector<char> bytes = SHEET.headerlessFile();
    // The headerless form has no overall length to contradict the missing bytes, so the shortage
    // is met while reading the fields.
    bytes.resize(bytes.size() - 3);
    write("sheets/s.dat", bytes);
    std::string const message = thrownMessage<io::IOException>([this] { SpriteSheet sheet(ctx, "sheets/s.dat"); });
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is left open.
    EXPECT_EQ(message.rfind("Unexpected end of file in ", 0), 0u) << message;
}

TEST_F(SpriteSheetFile, AMissingSheetOrImageFailsAsTheBundleReportsIt)
{
    EXPECT_THROW(SpriteSheet(ctx, "sheets/none.dat"), io::IOException);
    SheetData lost = SHEET;
    // The sheet itself is well formed here, so the exception comes from the image it names.
    lost.image = "lost.png";
    write("sheets/s.dat", lost.file());
    EXPECT_THROW(SpriteSheet(ctx, "sheets/s.dat"), io::IOException);
}
