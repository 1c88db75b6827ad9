/*
 * Checks two sides of composite sprites: reading sets of them from container bytes, and the
 * geometry of their bounds and drawing. The bytes come from the data tool's writers, so a test
 * describes composites in memory, encodes them and reads them back, with a provider turning part
 * names into sprites of one sheet. Drawing is checked through the quads that a recording context
 * collects. Malformed input has to end in one fixed message, whichever field is damaged.
 */
#include <datatool/CompositeSetData.h>
#include <datatool/ContainerWriter.h>
#include <game/CompoSpriteSet.h>
#include <game/ContainerReader.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <cmath>

using datatool::Composite;
using datatool::CompositeSetData;
using datatool::ContainerWriter;
using game::Anchor;
using game::CompoSprite;
using game::CompoSpriteSet;
using lang::Ptr;
using testsupport::FakeContext;
using testsupport::thrownMessage;

namespace
{
// Looks names up in a sheet it doesn't own; the fixture's Ptr keeps that sheet alive.
class SheetProvider : public game::SpriteProvider
{
public:
    explicit SheetProvider(game::SpriteSheet* sheet) : m_sheet(sheet) {}
    game::Sprite* getSprite(std::string const& name) override { return m_sheet->getSprite(name); }

private:
    game::SpriteSheet* m_sheet;
};

class CompoSpriteSetTest : public ::testing::Test
{
protected:
    // The order of these members matters: the sheet's image comes from the context, and the
    // provider takes the sheet, so each must be initialised before the next.
    Ptr<FakeContext> ctx = new FakeContext(320, 480);
    Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(128, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    SheetProvider provider{sheet};

    void SetUp() override
    {
        // After the name come the place in the image, the size and the pivot: the roof is 20 by 10
        // with pivot (4, 2). The door's pivot (3, 9) lies on its bottom edge.
        sheet->createSprite("roof", 0, 0, 20, 10, 4, 2);
        sheet->createSprite("door", 20, 0, 6, 9, 3, 9);
        sheet->createSprite("wide", 0, 16, 7, 5, 0, 0);
    }

    // The stream ends with this call, so the set must have read all it needs by the time its
    // constructor returns.
    Ptr<CompoSpriteSet> read(std::vector<char> const& bytes)
    {
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        return new CompoSpriteSet(in, &provider);
    }

    // Returns the top left corner of each quad in drawing order. Earlier records are cleared
    // first, so one test can call this repeatedly.
    std::vector<math::float2> drawnAt(CompoSprite const& c, float x, float y, Anchor anchor)
    {
        ctx->clearRecords();
        c.draw(ctx, x, y, anchor);
        std::vector<math::float2> at;
        for (FakeContext::Item2D const& item : ctx->items2D())
            at.push_back(math::float2(item.quad.x, item.quad.y));
        return at;
    }
};

// Each part names a sprite and its x and y offset. Tests that need a variant change a copy, since
// this object is shared.
CompositeSetData const HOUSES = {{
    {"house", {{"roof", 10, 5, 0}, {"door", 12, 14, 0}}, {}, 0},
    {"hut", {{"door", 0, 0, 0}}, {}, 0},
}};

// Shared by the tests of different encodings, which must all give the same result. Sprites are
// compared by pointer: the set refers to the sheet's own sprites. A failed ASSERT leaves only this
// function, not the calling test.
void expectHouses(CompoSpriteSet const& set, game::SpriteSheet* sheet)
{
    ASSERT_EQ(set.getCompoSprites().size(), 2u);
    CompoSprite const* house = set.getCompoSprite("house");
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(house->getSpriteCount(), 2);
    EXPECT_EQ(house->getSpriteEntry(0).name, "roof");
    EXPECT_EQ(house->getSpriteEntry(0).sprite, sheet->getSprite("roof"));
    EXPECT_EQ(house->getSpriteEntry(0).x, 10.f);
    EXPECT_EQ(house->getSpriteEntry(1).y, 14.f);
    EXPECT_EQ(set.getCompoSprite("hut")->getSpriteEntry(0).sprite, sheet->getSprite("door"));
    EXPECT_EQ(set.getCompoSprite("barn"), nullptr);
}
} // namespace

TEST_F(CompoSpriteSetTest, ReadsVersionOne)
{
    // The Ptr from read is a temporary that lives to the end of the full expression, so the
    // reference stays valid during the checks.
    expectHouses(*read(HOUSES.file(1)), sheet);
}

TEST_F(CompoSpriteSetTest, VersionTwoWithExtraRecordsGivesTheSameComposites)
{
    CompositeSetData extra = HOUSES;
    // The extras sit on the first composite, so misreading their length would also spoil the
    // second one.
    extra.composites[0].extras = {{"shadow", 1, 2}, {"", -3, 4}};
    expectHouses(*read(extra.file(2)), sheet);
}

TEST_F(CompoSpriteSetTest, OtherVersionsAndTagsAreSkippedAndEveryChunkIsRead)
{
    ContainerWriter out;
    // A chunk body starts with its version. Version 3 is unknown to the reader, so it has to pass
    // over the rest by the chunk's size without interpreting it.
    out.beginChunk(game::ContainerReader::COMP);
    out.out().writeShort(3);
    out.out().writeShort(1);
    out.out().writeUTF("from the future");
    out.endChunk();
    out.beginChunk(game::ContainerReader::SPRT);
    out.out().writeShort(1);
    out.endChunk();
    // The two composites come in separate chunks of different versions, and the set must hold
    // both.
    CompositeSetData{{HOUSES.composites[0]}}.writeChunk(out, 1);
    CompositeSetData{{HOUSES.composites[1]}}.writeChunk(out, 2);
    expectHouses(*read(out.finish()), sheet);
}

TEST_F(CompoSpriteSetTest, AMissingPartNamesTheSpriteAndTheStream)
{
    CompositeSetData missing = HOUSES;
    // Only the second composite is broken, so the error arises after the first one was read.
    missing.composites[1].parts[0].sprite = "chimney";
    EXPECT_EQ(thrownMessage<lang::Exception>([&] { read(missing.file()); }),
              "Sprite \"chimney\" not loaded while loading ByteArrayInputStream");
}

TEST_F(CompoSpriteSetTest, BadFilesAreMalformed)
{
    std::vector<char> const good = HOUSES.file();
    // Overwrites one integer in a copy of the good file and leaves its length unchanged.
    auto patched = [&](std::size_t offset, std::uint32_t value) {
        datatool::ByteWriter w;
        w.writeBytes(good);
        w.patchInt(offset, value);
        return w.bytes();
    };
    // Writes the body of one composite with one part, whatever the counts say, so larger counts
    // promise data that isn't there.
    auto countsOf = [](int composites, int parts) {
        ContainerWriter out;
        out.beginChunk(game::ContainerReader::COMP);
        out.out().writeShort(1);
        out.out().writeShort(composites);
        out.out().writeUTF("c");
        out.out().writeShort(parts);
        out.out().writeUTF("roof");
        out.out().writeShort(0);
        out.out().writeShort(0);
        return out.finish();
    };
    struct Case
    {
        char const* name;
        std::vector<char> bytes;
    };
    // The integer at offset 4 counts the bytes after the first 8, and the one at offset 12 those
    // after the first 16. Each is set one too high: in a file of 60 bytes they would become 53 and
    // 45. A chunk size of 1 can't even hold the two-byte version.
    Case const cases[] = {
        {"no magic", std::vector<char>(good.begin() + 8, good.end())},
        {"empty", {}},
        {"length beyond the rest", patched(4, static_cast<std::uint32_t>(good.size() - 8 + 1))},
        {"chunk size beyond the rest", patched(12, static_cast<std::uint32_t>(good.size() - 16 + 1))},
        {"composite chunk too small for its version", patched(12, 1)},
        {"more composites than bytes", countsOf(30000, 1)},
        {"more parts than bytes", countsOf(1, 200)},
    };
    for (Case const& c : cases)
        EXPECT_EQ(thrownMessage<io::IOException>([&] { read(c.bytes); }),
                  "Malformed ZEVA file: ByteArrayInputStream")
            << c.name;
}

TEST(CompoSpriteSetDeathTest, ANullProviderIsFatal)
{
    std::vector<char> const bytes = HOUSES.file();
    io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
    // The bytes are valid, so the null provider is the only cause. The text is matched against the
    // error output of the child process in which the statement runs.
    EXPECT_DEATH(CompoSpriteSet(in, nullptr), "sp, function CompoSpriteSet");
}

TEST_F(CompoSpriteSetTest, BoundsSpanThePartsAroundTheirPivots)
{
    CompoSprite one;
    one.addSprite("roof", 10, 5, sheet->getSprite("roof"));
    EXPECT_EQ(one.getWidth(), 20);
    EXPECT_EQ(one.getHeight(), 10);
    // The pivot is the composite's origin measured from the top left of its bounds. The roof's
    // left edge is at 10 - 4 = 6, which gives -6.
    EXPECT_EQ(one.getPivotX(), -6);
    EXPECT_EQ(one.getPivotY(), -3);

    // Offsets count truncated toward zero: 2.7 as 2 and -2.7 as -2.
    CompoSprite two;
    two.addSprite("wide", 2.7f, -2.7f, sheet->getSprite("wide"));
    two.addSprite("door", -2.7f, 2.7f, sheet->getSprite("door"));
    // wide: (2, -2) to (9, 3); door: (-5, -7) to (1, 2).
    EXPECT_EQ(two.getWidth(), 14);
    EXPECT_EQ(two.getHeight(), 10);
    EXPECT_EQ(two.getPivotX(), 5);
    EXPECT_EQ(two.getPivotY(), 7);

    // Without parts there is nothing to span, and the bounds must come out as zero.
    CompoSprite none;
    EXPECT_EQ(none.getWidth(), 0);
    EXPECT_EQ(none.getPivotX(), 0);
}

TEST_F(CompoSpriteSetTest, DrawingPutsEachPartsPivotOnItsOffsetFromTheAnchoredOrigin)
{
    CompoSprite house;
    house.addSprite("roof", 10, 5, sheet->getSprite("roof"));
    house.addSprite("door", 12, 14, sheet->getSprite("door"));
    // Bounds: roof (6, 3) to (26, 13), door (9, 5) to (15, 14): 20 by 11 with pivot (-6, -3).
    ASSERT_EQ(house.getWidth(), 20);
    ASSERT_EQ(house.getHeight(), 11);
    struct Case
    {
        Anchor anchor;
        math::float2 origin;
    };
    // The origin is where offset (0, 0) lands when drawing at (100, 50). For the top left it is
    // the point plus the pivot, 100 - 6 = 94; for the bottom right the size is taken off too, 100
    // - 20 - 6 = 74. A composite has no separate baseline, so that anchor acts like the pivot.
    Case const cases[] = {
        {{Anchor::VPIVOT, Anchor::HPIVOT}, {100, 50}},
        {{Anchor::BASELINE, Anchor::HPIVOT}, {100, 50}},
        {{Anchor::TOP, Anchor::LEFT}, {94, 47}},
        {{Anchor::BOTTOM, Anchor::RIGHT}, {74, 36}},
        // Halves by shift: 20 / 2 = 10, 11 / 2 = 5.
        {{Anchor::VCENTER, Anchor::HCENTER}, {84, 42}},
    };
    for (Case const& c : cases)
    {
        std::vector<math::float2> const at = drawnAt(house, 100, 50, c.anchor);
        ASSERT_EQ(at.size(), 2u);
        // roof pivot (4, 2), door pivot (3, 9).
        EXPECT_EQ(at[0], math::float2(c.origin.x + 10 - 4, c.origin.y + 5 - 2));
        EXPECT_EQ(at[1], math::float2(c.origin.x + 12 - 3, c.origin.y + 14 - 9));
    }

    CompoSprite odd;
    odd.addSprite("wide", 0, 0, sheet->getSprite("wide"));
    // Half of the width 7 is cut to 3, which keeps the quad on a whole pixel: 100 - 3 = 97.
    EXPECT_EQ(drawnAt(odd, 100, 50, Anchor(Anchor::TOP, Anchor::HCENTER))[0], math::float2(97, 50));
}

TEST_F(CompoSpriteSetTest, UnderARotatedStateOffsetsTurnAndEachPartTurnsAboutItsPivot)
{
    CompoSprite house;
    house.addSprite("roof", 10, 5, sheet->getSprite("roof"));
    house.addSprite("door", 12, 14, sheet->getSprite("door"));
    gr::RenderState2D& state = ctx->getRenderState2D();
    state.angle = 1.5707964f;
    // The angle and the matrix describe the same quarter turn and are both set by hand. Offsets
    // multiply as row vectors, so (x, y) becomes (-y, x).
    state.rotation[0][0] = 0;
    state.rotation[0][1] = 1;
    state.rotation[1][0] = -1;
    state.rotation[1][1] = 0;
    // Matches no sprite's pivot, so the checks can tell it from the pivots used while drawing.
    state.pivot = math::float2(7, 8);

    std::vector<math::float2> const at = drawnAt(house, 100, 50, Anchor(Anchor::VPIVOT, Anchor::HPIVOT));
    ASSERT_EQ(at.size(), 2u);
    // (10, 5) turns to (-5, 10), (12, 14) to (-14, 12); then each sprite's pivot moves there.
    EXPECT_EQ(at[0], math::float2(100 - 5 - 4, 50 + 10 - 2));
    EXPECT_EQ(at[1], math::float2(100 - 14 - 3, 50 + 12 - 9));
    // The recorded state holds the pivot in force for that quad, while the last check shows that
    // the caller's pivot is back after the draw.
    EXPECT_EQ(ctx->items2D()[0].state.pivot, math::float2(4, 2));
    EXPECT_EQ(ctx->items2D()[1].state.pivot, math::float2(3, 9));
    EXPECT_EQ(state.pivot, math::float2(7, 8));
}
