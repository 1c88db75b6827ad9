/*
 * Checks a tile's fixed-size list of object ids and their slot flags: inserting at a position,
 * refusing when full, and removing with the later slots moved down. The tests compare whole lists
 * of id and flag pairs, so a flag that failed to move with its id would show.
 */
#include <Tile.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Reads only the slots below the object count, so leftovers beyond it do not appear.
std::vector<std::pair<long, int>> slots(Tile const& tile)
{
    std::vector<std::pair<long, int>> out;
    for (int i = 0; i < tile.getObjectCount(); ++i)
        out.emplace_back(tile.getObjectId(i), tile.getSlotFlags(i));
    return out;
}
} // namespace

TEST(TileTest, StartsEmptyWithEveryQueueShownAndTheGivenState)
{
    Tile const tile(8);
    EXPECT_EQ(tile.getObjectCount(), 0);
    EXPECT_EQ(tile.getRenderQueueMask(), 0xffff);
    EXPECT_EQ(tile.getState(), Tile::STATE_COLLISION);
}

// Positions 0 to the count insert and shift the later slots up; -1 and 5, both out of range for
// two objects, append. A result of 1 means the object was stored.
TEST(TileTest, InsertPutsTheIdAndItsFlagsAtThePosition)
{
    struct Case
    {
        int position;
        std::vector<std::pair<long, int>> expected;
    };
    // The tile holds (7, flags 3), (8, flags 2); 9 comes with flags 2.
    Case const cases[] = {
        {0, {{9, 2}, {7, 3}, {8, 2}}},
        {1, {{7, 3}, {9, 2}, {8, 2}}},
        {2, {{7, 3}, {8, 2}, {9, 2}}},
        {5, {{7, 3}, {8, 2}, {9, 2}}},
        {-1, {{7, 3}, {8, 2}, {9, 2}}},
    };
    for (Case const& c : cases)
    {
        Tile tile(1);
        ASSERT_EQ(tile.insertObject(7, 3, -1), 1);
        ASSERT_EQ(tile.insertObject(8, 2, -1), 1);
        EXPECT_EQ(tile.insertObject(9, 2, c.position), 1);
        EXPECT_EQ(slots(tile), c.expected) << "position " << c.position;
    }
}

// The refused insert aims at position 0, where shifting before checking for room would damage the
// list.
TEST(TileTest, AFullTileRefusesTheThirteenthObjectAndSaysSo)
{
    Tile tile(1);
    for (long id = 1; id <= Tile::MAX_OBJECTS_PER_TILE; ++id)
        ASSERT_EQ(tile.insertObject(id, 3, -1), 1);
    auto const before = slots(tile);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(tile.insertObject(13, 3, 0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "CRITICAL: TRIED TO ADD AN OBJECT TO TILE, BUT MAX_OBJECTS_PER_TILE (  12  )  IS ALREADY REACHED \n");
    EXPECT_EQ(tile.getObjectCount(), 12);
    EXPECT_EQ(slots(tile), before);
}

// Id 4 is held twice. Only its first slot, with flags 3, goes; the one with flags 2 stays and the
// order is kept.
TEST(TileTest, RemoveTakesTheFirstSlotOfTheIdAndMovesTheRestDown)
{
    Tile tile(1);
    tile.insertObject(4, 3, -1);
    tile.insertObject(5, 2, -1);
    tile.insertObject(4, 2, -1);
    tile.insertObject(6, 3, -1);
    tile.removeObject(4);
    EXPECT_EQ(slots(tile), (std::vector<std::pair<long, int>>{{5, 2}, {4, 2}, {6, 3}}));
}

TEST(TileTest, RemovingAnIdTwiceLogsAndLeavesTheTileEvenWithTheIdJustPastTheLiveSlots)
{
    Tile tile(1);
    tile.insertObject(4, 3, -1);
    tile.insertObject(5, 3, -1);
    tile.removeObject(5); // 5 stays in the slot past the live ones
    ::testing::internal::CaptureStdout();
    // The search must end at the object count, now 1. Looking one slot further would find the
    // stale 5 and lower the count wrongly.
    tile.removeObject(5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "TRIED TO REMOVE OBJECT THAT IS NOT IN THE TILE \n");
    EXPECT_EQ(slots(tile), (std::vector<std::pair<long, int>>{{4, 3}}));
}
