/*
 * Checks that BitmapFont reads its glyphs from a container file and measures, draws and filters
 * text with them. FONT is written out as bytes and loaded back through a fake context that records
 * what is drawn, so widths and quad positions can be compared with numbers worked out from its
 * three glyphs. Other tests load two font chunks, damaged bytes and a font from the data
 * directory.
 */
#include "BundleFixture.h"
#include <datatool/ContainerWriter.h>
#include <datatool/FontData.h>
#include <game/BitmapFont.h>
#include <game/ContainerReader.h>
#include <game/Sprite.h>
#include <io/IOException.h>
#include <Throws.h>
#include <climits>

using datatool::ContainerWriter;
using datatool::FontData;
using game::Anchor;
using game::BitmapFont;
using lang::Ptr;
using testsupport::FakeContext;
using testsupport::thrownMessage;

namespace
{
// 'A' 10 wide rising 9 of its 12; 0xE9 (e acute) 8 wide rising 11 of 14; 'g' 7 wide rising 6
// of 12, so the font rises 11 and falls 6. No 'x'. Tracking 2.
FontData const FONT = {"glyphs.png", 19, 2,
                       {{'A', 0, 0, 10, 12, 9}, {0xE9, 10, 0, 8, 14, 11}, {'g', 20, 0, 7, 12, 6}}};
// Two bytes in UTF-8 but one 16-bit code unit, so counting text positions in bytes would show up
// as wrong widths.
std::string const E_ACUTE = "\xC3\xA9";

class BitmapFontTest : public gametest::BundleFixture
{
protected:
    void SetUp() override
    {
        BundleFixture::SetUp();
        // The size comes from this call, as the file written below holds a single byte and no real
        // image.
        ctx->addImageFile("fonts/glyphs.png", 64, 32);
        write("fonts/glyphs.png", {'p'});
    }

    Ptr<BitmapFont> load(std::vector<char> const& bytes)
    {
        write("fonts/f.font", bytes);
        return new BitmapFont(ctx, "fonts/f.font");
    }

    // Where each glyph quad of a drawing landed (its top-left corner), and its width.
    std::vector<std::vector<float>> drawn(BitmapFont& font, std::string const& text, float x, float y, Anchor anchor,
                                          int first = 0, int count = INT_MAX)
    {
        ctx->clearRecords();
        font.drawString(ctx, text, first, count, x, y, anchor);
        std::vector<std::vector<float>> out;
        for (FakeContext::Item2D const& item : ctx->items2D())
            out.push_back({item.quad.x, item.quad.y, item.quad.width});
        return out;
    }

    void expectFont(BitmapFont& font)
    {
        EXPECT_EQ(font.getMaxAscending(), 11);
        EXPECT_EQ(font.getMaxDescending(), 6);
        EXPECT_EQ(font.getLeading(), 19);
        EXPECT_EQ(font.getTracking(), 2);
        ASSERT_NE(font.getGlyph('A'), nullptr);
        // A glyph's sprite is named by its code in decimal, and its pivot is its rise, which puts
        // the sprite's origin on the baseline.
        EXPECT_EQ(font.getGlyph('A')->getName(), "65");
        EXPECT_EQ(font.getGlyph('A')->getPivotY(), 9);
        EXPECT_EQ(font.getGlyph(0xE9)->getName(), "233");
        EXPECT_EQ(font.getGlyph('x'), nullptr);
        // Tracking goes between characters and not after the last: 10 + 2 + 10 = 22.
        EXPECT_EQ(font.getStringWidth("AA", 0, INT_MAX), 22);
        EXPECT_EQ(font.getStringWidth("A" + E_ACUTE + "g", 0, INT_MAX), 10 + 8 + 7 + 2 * 2);
        // Drawn at the baseline (BASELINE): each glyph's top is its ascent above it.
        EXPECT_EQ(drawn(font, "Ag", 100, 50, Anchor(Anchor::BASELINE, Anchor::LEFT)),
                  (std::vector<std::vector<float>>{{100, 41, 10}, {112, 44, 7}}));
    }
};
} // namespace

TEST_F(BitmapFontTest, ReadsTheGlyphsAsSpritesOnTheBaseline)
{
    Ptr<BitmapFont> font = load(FONT.file());
    // The image name inside the font is taken relative to the font's own folder: glyphs.png
    // becomes fonts/glyphs.png.
    EXPECT_EQ(ctx->filesRead(), std::vector<std::string>{"fonts/glyphs.png"});
    expectFont(*font);
}

TEST_F(BitmapFontTest, TheHeaderlessFormGivesTheSameFont)
{
    expectFont(*load(FONT.headerlessFile()));
}

TEST_F(BitmapFontTest, WidthsCountTrackingForEveryCodeUnitButGlyphWidthsOnlyForGlyphs)
{
    Ptr<BitmapFont> font = load(FONT.file());
    struct Case
    {
        std::string text;
        int first;
        int count;
        int width;
    };
    // The width is the sum of the glyph widths plus tracking times one less than the code units in
    // the range, once that is clipped to the text. AxA gives 10 + 10 + 2 * 2 = 24, and start -4
    // counts as 0. An empty range of a non-empty text gives 0 + 2 * -1 = -2, while an empty text
    // gives 0.
    Case const cases[] = {
        {"AA", 0, INT_MAX, 22},
        {"AxA", 0, INT_MAX, 24},
        {"x", 0, INT_MAX, 0},
        {"", 0, INT_MAX, 0},
        {"AxA", 1, 2, 12},
        {"AxA", 2, 100, 10},
        {"AxA", 3, 1, -2},
        {"AxA", 7, 1, -2},
        {"AxA", 0, 0, -2},
        {"AxA", -4, 1, 10},
        {"AxA", 0, -1, -2},
        // One code unit each, though two bytes of UTF-8.
        {E_ACUTE + "A", 1, 1, 10},
        {E_ACUTE + E_ACUTE, 0, INT_MAX, 18},
        // Outside the 16-bit range: two code units without glyphs.
        {"\xF0\x9F\x98\x80" "A", 0, INT_MAX, 14},
    };
    for (Case const& c : cases)
        EXPECT_EQ(font->getStringWidth(c.text, c.first, c.count), c.width) << c.text << " " << c.first;
}

TEST_F(BitmapFontTest, AnchorsMoveTheBaselineAndTheStart)
{
    Ptr<BitmapFont> font = load(FONT.file());
    // "AxA" is 24 wide, but the x without a glyph does not move the pen: the second A is 12
    // after the first.
    struct Case
    {
        Anchor anchor;
        float x;
        float baseline;
    };
    // y grows downwards, so TOP puts the baseline at 50 + 11 = 61 and BOTTOM at 50 - 6 = 44. RIGHT
    // starts a whole width to the left, 100 - 24 = 76.
    Case const cases[] = {
        {{Anchor::TOP, Anchor::LEFT}, 100, 61},
        {{Anchor::BASELINE, Anchor::HPIVOT}, 100, 50},
        {{Anchor::VPIVOT, Anchor::LEFT}, 100, 50},
        {{Anchor::BOTTOM, Anchor::RIGHT}, 76, 44},
        // 11 - (11 + 6) / 2 by shift: 3; 24 / 2 = 12.
        {{Anchor::VCENTER, Anchor::HCENTER}, 88, 53},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(drawn(*font, "AxA", 100, 50, c.anchor),
                  (std::vector<std::vector<float>>{{c.x, c.baseline - 9, 10}, {c.x + 12, c.baseline - 9, 10}}));
    }
    // A range is placed by its own width.
    EXPECT_EQ(drawn(*font, "AxA", 100, 50, Anchor(Anchor::BASELINE, Anchor::RIGHT), 1, 2),
              (std::vector<std::vector<float>>{{88, 41, 10}}));
    EXPECT_TRUE(drawn(*font, "", 100, 50, Anchor()).empty());
    font->drawString(ctx, E_ACUTE, 10, 20, Anchor(Anchor::BASELINE, Anchor::LEFT));
    ASSERT_EQ(ctx->items2D().size(), 1u);
    // The top of the quad is the baseline less this glyph's own rise: 20 - 11 = 9.
    EXPECT_EQ(ctx->items2D()[0].quad.y, 9);
}

TEST_F(BitmapFontTest, FilterKeepsTheCharactersThatHaveGlyphs)
{
    Ptr<BitmapFont> font = load(FONT.file());
    // The euro sign has no glyph here and is dropped whole, all three bytes; the remaining
    // characters keep their order and repeats.
    EXPECT_EQ(font->filter("xAx" + E_ACUTE + "\xE2\x82\xAC" "gA"), "A" + E_ACUTE + "gA");
    EXPECT_EQ(font->filter(""), "");
    EXPECT_EQ(font->filter("xyz"), "");
}

TEST_F(BitmapFontTest, EveryFontChunkKeepsItsOwnGlyphSheet)
{
    ctx->addImageFile("fonts/more.png", 32, 32);
    write("fonts/more.png", {'p'});
    // Read after the first chunk, this one wins where both give a value: leading, tracking and the
    // g, now 6 wide instead of 7. A is only in the first chunk and must survive.
    FontData second = {"more.png", 20, 3, {{'B', 0, 0, 5, 5, 5}, {'g', 5, 0, 6, 9, 9}}};
    ContainerWriter out;
    FONT.writeChunk(out);
    second.writeChunk(out);
    Ptr<BitmapFont> font = load(out.finish());
    EXPECT_EQ(font->getLeading(), 20);
    EXPECT_EQ(font->getTracking(), 3);
    EXPECT_EQ(font->getGlyph('g')->getWidth(), 6);
    // The first chunk's glyphs still draw from the first image.
    game::Sprite* const a = font->getGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a->getSheet(), font->getSheet());
    font->drawString(ctx, "AB", 0, 0, Anchor());
    ASSERT_EQ(ctx->items2D().size(), 2u);
    EXPECT_EQ(ctx->items2D()[0].imageName, "fonts/glyphs.png");
    EXPECT_EQ(ctx->items2D()[1].imageName, "fonts/more.png");
}

TEST_F(BitmapFontTest, BadFramingCountsAndStringsAreMalformed)
{
    std::vector<char> const good = FONT.file();
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        datatool::ByteWriter w;
        w.writeBytes(good);
        w.patchInt(offset, value);
        return w.bytes();
    };
    auto body = [](std::vector<int> shorts, char const* image = nullptr) {
        ContainerWriter out;
        out.beginChunk(game::ContainerReader::FONT);
        out.out().writeShort(1);
        if (image)
            out.out().writeUTF(image);
        for (int s : shorts)
            out.out().writeShort(s);
        return out.finish();
    };
    struct Case
    {
        char const* name;
        std::vector<char> bytes;
    };
    // The first two cases set a length one above the bytes that follow its field, which ends at 8
    // and at 16. Without an image argument the shorts begin where the length of the image name is
    // read, so 400 runs past the end and -2 is negative. The last case announces 3000 glyphs but
    // only six shorts follow.
    Case const cases[] = {
        {"length beyond the rest", patched(4, static_cast<std::uint32_t>(good.size() - 8 + 1))},
        {"chunk size beyond the rest", patched(12, static_cast<std::uint32_t>(good.size() - 16 + 1))},
        {"font chunk too small for its version", patched(12, 1)},
        {"image name beyond the rest", body({400})},
        {"image name of negative length", body({-2})},
        {"more glyphs than bytes", body({0, 0, 3000, 'A', 0, 0, 1, 1, 1}, "glyphs.png")},
    };
    for (Case const& c : cases)
    {
        write("fonts/f.font", c.bytes);
        // The constructor does the reading, so it is what throws, and each kind of damage ends in
        // the same message with the path.
        EXPECT_EQ(thrownMessage<io::IOException>([this] { BitmapFont font(ctx, "fonts/f.font"); }),
                  "Malformed ZEVA file: fonts/f.font")
            << c.name;
    }
}

TEST(CommittedFont, LoadsWithTheGlyphsGameTextsUse)
{
    // The bundle path is shared state, so it is changed only for the load and put back before the
    // checks; otherwise later tests would read from the data directory.
    io::detail::setBundlePath(ORVANE_DATA_DIR);
    lang::Ptr<FakeContext> ctx = new FakeContext;
    Ptr<BitmapFont> font = new BitmapFont(ctx, "fonts/dejavu-sans-16.font");
    io::detail::setBundlePath(".");
    for (std::uint16_t code : {std::uint16_t('A'), std::uint16_t(' '), std::uint16_t(0xE9), std::uint16_t(0x20AC)})
        EXPECT_NE(font->getGlyph(code), nullptr) << code;
    EXPECT_EQ(font->filter("H\xC3\xA9llo \xE2\x82\xAC!"), "H\xC3\xA9llo \xE2\x82\xAC!");
    EXPECT_GT(font->getMaxAscending(), 10);
    EXPECT_GT(font->getMaxDescending(), 2);
    // Lines set one leading apart must not overlap, so the leading has to cover the highest rise
    // plus the deepest fall.
    EXPECT_GE(font->getLeading(), font->getMaxAscending() + font->getMaxDescending());
    EXPECT_GT(font->getStringWidth("WW", 0, 2), font->getStringWidth("ii", 0, 2));
}
