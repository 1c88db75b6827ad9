/*
 * Checks path searches made through a wrapper that takes unsigned coordinates and writes the route
 * into the caller's vector as x, y pairs. A found route replaces the vector's content, while an
 * end outside the map leaves it untouched. Weights belong to the finder and outlast a search, so a
 * result depends on every setWeight call made before it.
 */
#include <PathFinding/PathFindingWrapper.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <vector>

namespace
{
typedef std::vector<unsigned int> Route;

TEST(PathFindingWrapper, EndsOutsideTheMapGiveNoRouteAndLeaveThePathAlone)
{
    struct Case
    {
        unsigned int width;
        unsigned int height;
        unsigned int startX, startY, goalX, goalY;
    } const cases[] = {
        {0, 0, 0, 0, 0, 0},          {0, 7, 0, 0, 0, 0},          {4, 3, 4, 0, 0, 0},
        {4, 3, 0, 3, 0, 0},          {4, 3, 0, 0, 4, 0},          {4, 3, 0, 0, 0, 3},
        {4, 3, 0xffffffff, 0, 0, 0}, {4, 3, 0, 0, 0, 0x80000000},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << ": (" << c.startX << ", " << c.startY
                                        << ") to (" << c.goalX << ", " << c.goalY << ")");
        lang::Ptr<PathFindingWrapper> finder = new PathFindingWrapper(c.width, c.height);
        // Cell (7, 7) lies in none of these maps, so an untouched vector can't be mistaken for a
        // cleared or rewritten one.
        Route path = {7, 7};
        finder->getPath(c.startX, c.startY, c.goalX, c.goalY, path);
        EXPECT_EQ(path, (Route{7, 7}));
    }
}

TEST(PathFindingWrapper, ARouteReplacesWhatThePathHeld)
{
    PathFindingWrapper finder(3, 1);
    Route path = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    finder.getPath(0, 0, 1, 0, path);
    // The route is the start, then each cell of the path with both ends included, then the goal.
    // That is why (0, 0) and (1, 0) each appear twice.
    EXPECT_EQ(path, (Route{0, 0, 0, 0, 1, 0, 1, 0}));
    PathFindingWrapper single(1, 1);
    single.getPath(0, 0, 0, 0, path);
    // One cell is the whole path here, so with the two ends around it three equal pairs come out.
    EXPECT_EQ(path, (Route{0, 0, 0, 0, 0, 0}));
}

TEST(PathFindingWrapper, WeightsLastFromSearchToSearch)
{
    // Two ways round a middle cell; raising one side's cost moves the route to the other.
    PathFindingWrapper finder(3, 3);
    // At 10 the middle costs more than either way round. With (1, 0) at 5 and (1, 2) still at its
    // initial 1, the row y = 2 wins.
    finder.setWeight(1, 1, 10);
    finder.setWeight(1, 0, 5);
    Route path;
    finder.getPath(0, 1, 2, 1, path);
    EXPECT_EQ(path, (Route{0, 1, 0, 1, 0, 2, 1, 2, 2, 2, 2, 1, 2, 1}));
    // Only the two sides swap costs. The middle must still hold its 10, or the straight route
    // through it would win.
    finder.setWeight(1, 0, 1);
    finder.setWeight(1, 2, 5);
    finder.getPath(0, 1, 2, 1, path);
    EXPECT_EQ(path, (Route{0, 1, 0, 1, 0, 0, 1, 0, 2, 0, 2, 1, 2, 1}));
}

TEST(PathFindingWrapper, MapsTooLargeForTheCellsAreRefused)
{
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([] { PathFindingWrapper finder(0xffffffff, 2); }),
              "Path finding map of 4294967295 by 2 cells: each side must be 0 to 32768");
    EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([] { PathFindingWrapper finder(2, 32769); }),
              "Path finding map of 2 by 32769 cells: each side must be 0 to 32768");
}

TEST(PathFindingWrapperDeathTest, WeightsOutsideTheMapAreFatal)
{
    PathFindingWrapper finder(4, 3);
    EXPECT_DEATH(finder.setWeight(4, 0, 1), "Assertion failed: x < m_width,");
    EXPECT_DEATH(finder.setWeight(0, 3, 1), "Assertion failed: y < m_height,");
    // As a signed int 0xffffffff is -1, so the lower bound fails and not the upper one.
    EXPECT_DEATH(finder.setWeight(0xffffffff, 0, 1), "Assertion failed: x >= 0,");
    EXPECT_DEATH(finder.setWeight(0, 0x80000000, 1), "Assertion failed: y >= 0,");
}
} // namespace
