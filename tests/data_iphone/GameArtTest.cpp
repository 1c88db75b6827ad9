/*
 * Checks the committed art through the game's resource registry, so that a renamed, absent or
 * wrongly sized sprite fails here and not on screen. The fixture loads two sprite sheets and one
 * composite set for each test, and the tests then ask the registry by name. They go from existence
 * to geometry: sprite names first, then size and pivot of the ground tiles, then the parts of
 * composites and their order, and last the sizes within nine-part boxes. The list of ground tiles
 * serves the first two tests.
 */
#include "GameDataFixture.h"
#include <game/CompoSprite.h>
#include <game/Sprite.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{
class GameArtTest : public gamedatatest::GameDataFixture
{
protected:
    // The base SetUp has to run first, because it sets the data folder and creates res.
    void SetUp() override
    {
        GameDataFixture::SetUp();
        res->createSpriteSheet("images/world.sheet", false);
        res->createSpriteSheet("images/ui.sheet", false);
        res->createCompoSpriteSet("images/world.comp", false);
    }

    // Keeps the composite's own order, which the position checks on the house rely on. An unknown
    // composite gives an empty list.
    std::vector<std::string> partsOf(std::string const& composite) const
    {
        std::vector<std::string> parts;
        if (game::CompoSprite* c = res->getCompoSprite(composite))
            for (int i = 0; i < c->getSpriteCount(); ++i)
                parts.push_back(c->getSpriteEntry(i).name);
        return parts;
    }
};

std::vector<std::string> const groundTiles = {
    "TILE_GRASS_1", "TILE_GRASS_2", "TILE_GRASS_3", "TILE_GRASS_FLOWERS", "TILE_SAND", "TILE_WATER_1", "TILE_WATER_2",
    "TILE_ROAD_X", "TILE_ROAD_Y", "TILE_ROAD_CROSS", "TILE_BRIDGE_X", "TILE_BRIDGE_Y", "TILE_STONE"};

// Builds prefix_TL to prefix_BR and, if asked, prefix_C: PANEL gives nine names, while FRAME is
// requested without a centre and gives eight.
std::vector<std::string> ninePart(std::string const& prefix, bool centre)
{
    std::vector<std::string> names;
    for (char const* part : {"TL", "T", "TR", "L", "R", "BL", "B", "BR"})
        names.push_back(prefix + "_" + part);
    if (centre)
        names.push_back(prefix + "_C");
    return names;
}
} // namespace

// The names the scripts and the engine ask the registry for (the engine's marker sprite first).
TEST_F(GameArtTest, EverySpriteTheGameNamesIsRegistered)
{
    std::vector<std::string> names = {
        "H_TILE_INDICATOR_SELECTION", "H_TILE_INDICATOR_SELECTION_2X2", "H_TILE_INDICATOR_TARGET",
        "GEM_RED", "GEM_GREEN", "GEM_BLUE", "GEM_SHADOW", "WALKER_SHADOW",
        "SMOKE_1", "SMOKE_2", "SMOKE_3", "SMOKE_4", "SPARK_1", "SPARK_2",
        "ICON_GEM", "ICON_GEM_WHITE", "ICON_STAR", "ICON_CLOCK", "ICON_SETTINGS", "ICON_SOUND_ON", "ICON_SOUND_OFF",
        "ICON_PLUS", "ICON_MINUS",
        "MAP_GRASS", "MAP_SAND", "MAP_WATER", "MAP_ROAD", "MAP_STONE", "MAP_TREE", "MAP_HOUSE", "MAP_BARN", "MAP_WELL",
        "MAP_GEM", "MAP_WALKER", "MAP_VIEW"};
    names.insert(names.end(), groundTiles.begin(), groundTiles.end());
    // Four directions with four frames each give 16 names, from WALKER_SE_0 to WALKER_NW_3.
    for (char const* dir : {"SE", "SW", "NE", "NW"})
        for (int frame = 0; frame < 4; ++frame)
            names.push_back(std::string("WALKER_") + dir + "_" + std::to_string(frame));
    for (auto const& box : {ninePart("PANEL", true), ninePart("BUTTON", true), ninePart("BUTTON_DOWN", true),
                            ninePart("FRAME", false)})
        names.insert(names.end(), box.begin(), box.end());
    // EXPECT rather than ASSERT lets one run report the full list of absent sprites.
    for (std::string const& name : names)
        EXPECT_NE(res->getSprite(name), nullptr) << name;
}

// The tile renderer draws the diamond inscribed in a sprite's rectangle, and tiles are placed
// by their pivot at the tile's centre.
TEST_F(GameArtTest, GroundTilesAndMarkersAreCentredDiamonds)
{
    struct Case
    {
        std::string name;
        int width, height;
    };
    std::vector<Case> cases = {{"H_TILE_INDICATOR_SELECTION", 64, 32}, {"H_TILE_INDICATOR_SELECTION_2X2", 128, 64},
                               {"H_TILE_INDICATOR_TARGET", 64, 32}};
    for (std::string const& tile : groundTiles)
        cases.push_back({tile, 64, 32});
    for (Case const& c : cases)
    {
        game::Sprite* s = res->getSprite(c.name);
        // The lines below dereference s, so an absent sprite has to end the test here.
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->getWidth(), c.width) << c.name;
        EXPECT_EQ(s->getHeight(), c.height) << c.name;
        // The sizes in the table are even, so the halves are exact: a 64 by 32 tile needs its
        // pivot at 32, 16 and the 128 by 64 marker at 64, 32.
        EXPECT_EQ(s->getPivotX(), c.width / 2) << c.name;
        EXPECT_EQ(s->getPivotY(), c.height / 2) << c.name;
    }
}

// The scripts find the chimney's mouth, the barn's roof and the crowns that the animation file
// sways among the parts of the composites.
TEST_F(GameArtTest, CompositesHoldThePartsTheScriptsLookFor)
{
    struct Case
    {
        std::string composite;
        std::vector<std::string> needed;
    };
    std::vector<Case> const cases = {{"HOUSE_RED", {"HOUSE_WALLS", "HOUSE_ROOF_RED", "HOUSE_CHIMNEY"}},
                                     {"HOUSE_BLUE", {"HOUSE_WALLS", "HOUSE_ROOF_BLUE", "HOUSE_CHIMNEY"}},
                                     {"BARN", {"BARN_FLOOR", "BARN_ROOF"}},
                                     {"WELL", {"WELL_BASE", "WELL_ROOF"}},
                                     {"TREE_OAK", {"TREE_SHADOW", "TREE_OAK_TRUNK", "TREE_OAK_CROWN"}},
                                     {"TREE_PINE", {"TREE_SHADOW", "TREE_PINE_TRUNK", "TREE_PINE_CROWN"}}};
    for (Case const& c : cases)
    {
        ASSERT_NE(res->getCompoSprite(c.composite), nullptr) << c.composite;
        std::vector<std::string> const parts = partsOf(c.composite);
        for (std::string const& part : c.needed)
            EXPECT_NE(std::find(parts.begin(), parts.end(), part), parts.end()) << c.composite << " " << part;
    }
    // The smoke leaves the chimney above the roof, and a roof is drawn over its walls.
    game::CompoSprite* house = res->getCompoSprite("HOUSE_RED");
    std::vector<std::string> const parts = partsOf("HOUSE_RED");
    // Gives a part's position in the composite; a smaller position means drawn earlier and so
    // further below.
    auto const index = [&](std::string const& name) { return std::find(parts.begin(), parts.end(), name) - parts.begin(); };
    // Height on screen grows towards negative y, so a value under -40 puts the chimney more than
    // 40 units above the composite's origin.
    EXPECT_LT(house->getSpriteEntry(static_cast<int>(index("HOUSE_CHIMNEY"))).y, -40.f);
    EXPECT_LT(index("HOUSE_WALLS"), index("HOUSE_ROOF_RED"));
    EXPECT_LT(index("HOUSE_ROOF_RED"), index("HOUSE_CHIMNEY"));
}

// The nine-part box sizes its edges by the top part's height and the left part's width, so the
// pieces of one box must fit together.
TEST_F(GameArtTest, NinePartBoxesFitTogether)
{
    for (std::string const prefix : {"PANEL", "BUTTON", "BUTTON_DOWN", "FRAME"})
    {
        auto const w = [&](char const* part) { return res->getSpriteWidth(prefix + "_" + part); };
        auto const h = [&](char const* part) { return res->getSpriteHeight(prefix + "_" + part); };
        // The equalities below would also hold if every piece measured 0. A positive TL rules that
        // out for the left column, whose widths must equal it.
        EXPECT_GT(w("TL"), 0) << prefix;
        // Each row must share one height and each column one width. The widths of T and B and the
        // heights of L and R are left unchecked.
        EXPECT_EQ(h("T"), h("TL")) << prefix;
        EXPECT_EQ(h("T"), h("TR")) << prefix;
        EXPECT_EQ(h("B"), h("BL")) << prefix;
        EXPECT_EQ(h("B"), h("BR")) << prefix;
        EXPECT_EQ(w("L"), w("TL")) << prefix;
        EXPECT_EQ(w("L"), w("BL")) << prefix;
        EXPECT_EQ(w("R"), w("TR")) << prefix;
        EXPECT_EQ(w("R"), w("BR")) << prefix;
    }
}
