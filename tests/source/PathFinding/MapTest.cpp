/*
 * Checks the grid that a path search walks: the layout and initial state of its cells, the sizes
 * its constructor accepts, and lookups outside it. A bad size raises an exception that the caller
 * can catch, while a bad coordinate ends the process, which is why the latter sits in a death
 * test.
 */
#include <PathFinding/Map.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <Throws.h>
#include <gtest/gtest.h>

namespace
{
TEST(Map, CellsStartAtWeightOneInRowMajorOrder)
{
    lang::Ptr<Map> map = new Map(5, 3);
    Cell* const first = map->getCell(0, 0);
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            Cell* const cell = map->getCell(x, y);
            // Subtracting cell pointers needs all cells in one array. In this 5 by 3 map, cell (2,
            // 1) must lie 2 + 5 * 1 = 7 places after the first.
            EXPECT_EQ(cell - first, x + 5 * y);
            EXPECT_EQ(cell->x, x);
            EXPECT_EQ(cell->y, y);
            EXPECT_EQ(cell->weight, 1.0f);
            EXPECT_EQ(cell->parent, nullptr);
            EXPECT_EQ(cell->flags, 0);
        }
    }
}

TEST(Map, SidesBeyondWhatCellsCanNameAreRefused)
{
    struct Case
    {
        int width;
        int height;
        char const* message;
    } const cases[] = {
        {-1, 4, "Path finding map of -1 by 4 cells: each side must be 0 to 32768"},
        {4, -3, "Path finding map of 4 by -3 cells: each side must be 0 to 32768"},
        {32769, 1, "Path finding map of 32769 by 1 cells: each side must be 0 to 32768"},
        {1, 40000, "Path finding map of 1 by 40000 cells: each side must be 0 to 32768"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { Map map(c.width, c.height); }), c.message);

    // The widest map still names its last column.
    Map wide(32768, 1);
    EXPECT_EQ(wide.getCell(32767, 0)->x, 32767);
    Map empty(0, 0);
    EXPECT_FALSE(empty.contains(0, 0));
}

TEST(MapDeathTest, CellsOutsideTheMapAreFatal)
{
    Map map(4, 3);
    // Each call breaks one bound and keeps the other coordinate valid, so the text shows which
    // check fired.
    EXPECT_DEATH(map.getCell(-1, 0), "Assertion failed: x >= 0,");
    EXPECT_DEATH(map.getCell(4, 0), "Assertion failed: x < m_width,");
    EXPECT_DEATH(map.getCell(0, -1), "Assertion failed: y >= 0,");
    EXPECT_DEATH(map.getCell(0, 3), "Assertion failed: y < m_height,");
}
} // namespace
