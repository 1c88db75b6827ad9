/*
 * Tests the grid path search through PathFindingWrapper and, in one test, AStar itself. Maps come
 * as drawings or as flat weight lists indexed x + y * width, and Drawing::applyTo() or
 * setWeights() copies them into a finder before the search. Small maps are checked against exact
 * routes; on larger ones routeCells() checks the form of a route and routeCost() its price, which
 * is compared with a textbook A* or with Dijkstra's search in cheapestCost(). The last two tests
 * turn to the state that one search leaves for the next.
 */
#include <PathFinding/AStar.h>
#include <PathFinding/Euclidean.h>
#include <PathFinding/Map.h>
#include <PathFinding/PathFindingWrapper.h>
#include <tileworld/TextbookAStar.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cstdlib>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Flat x, y pairs: the start, then each cell from start to goal inclusive, then the goal again.
// From (1, 1) to (2, 1) that is 1, 1, 1, 1, 2, 1, 2, 1, so the shortest route has six numbers.
typedef std::vector<unsigned int> Route;

/** A map drawn as rows of digits, each a cell's weight; '#' is a collision cell of weight 10. */
struct Drawing
{
    // There must be at least one row, and all must have the same length, since width() looks only
    // at the first.
    std::vector<std::string> rows;

    int width() const { return static_cast<int>(rows[0].size()); }
    int height() const { return static_cast<int>(rows.size()); }
    float weight(int x, int y) const
    {
        char const c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
        return c == '#' ? 10.0f : static_cast<float>(c - '0');
    }
    void applyTo(PathFindingWrapper& finder) const
    {
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                finder.setWeight(static_cast<unsigned>(x), static_cast<unsigned>(y), weight(x, y));
    }
};

TEST(AStar, RoutesOnDrawnMaps)
{
    // A route costs the weights of the cells it enters, the start left out. With the 5 in the way,
    // straight on costs 1 + 5 + 1 + 1 = 8 and the way round 6, so the route goes round; with a 2
    // instead, straight on costs 5 and wins. Collision cells are dear but not closed, so a wall
    // can still be crossed at 10 a cell.
    struct Case
    {
        char const* what;
        Drawing map;
        unsigned int startX, startY, goalX, goalY;
        Route route;
    } const cases[] = {
        {"start equals goal", {{"111", "111"}}, 2, 1, 2, 1, {2, 1, 2, 1, 2, 1}},
        {"neighbours", {{"111", "111"}}, 1, 1, 2, 1, {1, 1, 1, 1, 2, 1, 2, 1}},
        {"neighbours upwards", {{"111", "111"}}, 0, 1, 0, 0, {0, 1, 0, 1, 0, 0, 0, 0}},
        {"a straight line", {{"11111", "11111", "11111"}}, 0, 1, 4, 1,
         {0, 1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 4, 1}},
        {"a straight line back", {{"11111", "11111", "11111"}}, 4, 1, 0, 1,
         {4, 1, 4, 1, 3, 1, 2, 1, 1, 1, 0, 1, 0, 1}},
        {"across a heavy wall", {{"11#11", "11#11", "11#11"}}, 0, 1, 4, 1,
         {0, 1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 4, 1}},
        {"into a walled-off goal", {{"11111", "1###1", "1#1#1", "1###1"}}, 0, 0, 2, 2,
         {0, 0, 0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 2, 2}},
        {"round a cell dearer than the way round", {{"#111#", "11511", "#####"}}, 0, 1, 4, 1,
         {0, 1, 0, 1, 1, 1, 1, 0, 2, 0, 3, 0, 3, 1, 4, 1, 4, 1}},
        {"through a cell cheaper than the way round", {{"#111#", "11211", "#####"}}, 0, 1, 4, 1,
         {0, 1, 0, 1, 1, 1, 2, 1, 3, 1, 4, 1, 4, 1}},
        {"along the free cells of the tile world", {{"0#000", "0#0#0", "000#0"}}, 0, 0, 4, 2,
         {0, 0, 0, 0, 0, 1, 0, 2, 1, 2, 2, 2, 2, 1, 2, 0, 3, 0, 4, 0, 4, 1, 4, 2, 4, 2}},
        {"from corner to corner along the border", {{"111", "##1", "##1"}}, 0, 0, 2, 2,
         {0, 0, 0, 0, 1, 0, 2, 0, 2, 1, 2, 2, 2, 2}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        PathFindingWrapper finder(static_cast<unsigned>(c.map.width()), static_cast<unsigned>(c.map.height()));
        c.map.applyTo(finder);
        Route path;
        finder.getPath(c.startX, c.startY, c.goalX, c.goalY, path);
        // Exact equality also pins down which of several equally cheap routes is taken.
        EXPECT_EQ(path, c.route);
    }
}

/** Checks the route's form between the two ends and returns its cells; adds failures to the test. */
std::vector<std::pair<int, int>> routeCells(Route const& path, int width, int height, int startX, int startY,
                                            int goalX, int goalY)
{
    std::vector<std::pair<int, int>> cells;
    EXPECT_EQ(path.size() % 2, 0u);
    EXPECT_GE(path.size(), 6u);
    // The EXPECTs above do not stop the function, and front() and back() below need at least one
    // cell.
    if (path.size() % 2 != 0 || path.size() < 6)
        return cells;
    size_t const n = path.size();
    EXPECT_EQ(path[0], static_cast<unsigned>(startX));
    EXPECT_EQ(path[1], static_cast<unsigned>(startY));
    EXPECT_EQ(path[n - 2], static_cast<unsigned>(goalX));
    EXPECT_EQ(path[n - 1], static_cast<unsigned>(goalY));
    // Skips the extra start pair and the extra goal pair; with six numbers only i = 2 is left.
    for (size_t i = 2; i + 2 < n; i += 2)
        cells.emplace_back(static_cast<int>(path[i]), static_cast<int>(path[i + 1]));
    EXPECT_EQ(cells.front(), std::make_pair(startX, startY));
    EXPECT_EQ(cells.back(), std::make_pair(goalX, goalY));
    std::set<std::pair<int, int>> seen;
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_TRUE(cells[i].first < width && cells[i].second < height) << "cell " << i << " outside";
        EXPECT_TRUE(seen.insert(cells[i]).second) << "cell " << i << " visited twice";
        if (i > 0)
        {
            // The sum of both distances is 1 only for a move to one of the four direct neighbours:
            // a diagonal gives 2, a repeated cell 0.
            int const step = std::abs(cells[i].first - cells[i - 1].first) + std::abs(cells[i].second - cells[i - 1].second);
            EXPECT_EQ(step, 1) << "step " << i << " is no move to a neighbour";
        }
    }
    return cells;
}

struct Pair
{
    int startX, startY, goalX, goalY;
};

std::vector<Pair> randomPairs(int width, int height, int count, unsigned seed)
{
    // The standard fixes the numbers this generator yields for a seed, but not those of its
    // distributions, so plain modulo keeps the pairs the same on every platform.
    std::mt19937 random(seed);
    std::vector<Pair> pairs;
    for (int i = 0; i < count; ++i)
    {
        pairs.push_back({static_cast<int>(random() % static_cast<unsigned>(width)),
                         static_cast<int>(random() % static_cast<unsigned>(height)),
                         static_cast<int>(random() % static_cast<unsigned>(width)),
                         static_cast<int>(random() % static_cast<unsigned>(height))});
    }
    return pairs;
}

float routeCost(std::vector<std::pair<int, int>> const& cells, std::vector<float> const& weights, int width)
{
    // The loop starts at 1 because the start's own weight is not paid; a route of one cell costs
    // 0.
    float cost = 0;
    for (size_t i = 1; i < cells.size(); ++i)
        cost += weights[static_cast<size_t>(cells[i].first + cells[i].second * width)];
    return cost;
}

void setWeights(PathFindingWrapper& finder, std::vector<float> const& weights, int width)
{
    // Undoes x + y * width: with width 40, i = 85 is x = 5, y = 2.
    for (size_t i = 0; i < weights.size(); ++i)
        finder.setWeight(static_cast<unsigned>(static_cast<int>(i) % width),
                         static_cast<unsigned>(static_cast<int>(i) / width), weights[i]);
}

TEST(AStar, RoutesOnTileWorldMapsCostWhatTheTextbookSearchFinds)
{
    struct Case
    {
        int width;
        int height;
        unsigned seed;
    } const cases[] = {{40, 40, 1}, {64, 17, 2}, {1, 30, 3}, {30, 1, 4}, {97, 61, 5}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " seed " << c.seed);
        std::vector<float> const weights = tileWorldWeights(c.width, c.height, c.seed);
        // The yardstick is another A* and not the cheapest cost, which A* promises only if the
        // heuristic never exceeds the true cost.
        TextbookAStar textbook(c.width, c.height, weights);
        PathFindingWrapper finder(static_cast<unsigned>(c.width), static_cast<unsigned>(c.height));
        setWeights(finder, weights, c.width);
        // One finder for every search: each must see none of the state that the ones before left.
        for (Pair const& p : randomPairs(c.width, c.height, 60, c.seed))
        {
            SCOPED_TRACE(testing::Message() << "(" << p.startX << ", " << p.startY << ") to (" << p.goalX << ", "
                                            << p.goalY << ")");
            std::vector<int> expected;
            ASSERT_TRUE(textbook.findPath(p.startX, p.startY, p.goalX, p.goalY, expected));
            Route path;
            finder.getPath(static_cast<unsigned>(p.startX), static_cast<unsigned>(p.startY),
                           static_cast<unsigned>(p.goalX), static_cast<unsigned>(p.goalY), path);
            std::vector<std::pair<int, int>> const cells =
                routeCells(path, c.width, c.height, p.startX, p.startY, p.goalX, p.goalY);
            // Costs and not cells are compared, since two routes of equal cost may differ.
            EXPECT_EQ(routeCost(cells, weights, c.width), textbook.cost(expected));
            // Without diagonals no route can have fewer cells than the distances in x and y
            // together, plus one for the start.
            EXPECT_GE(cells.size(), static_cast<size_t>(std::abs(p.goalX - p.startX) + std::abs(p.goalY - p.startY) + 1));
        }
    }
}

/** The least cost of any route, by Dijkstra's search. */
float cheapestCost(std::vector<float> const& weights, int width, int height, Pair const& p)
{
    std::vector<float> best(weights.size(), std::numeric_limits<float>::infinity());
    // The cost comes first, so that pairs are ordered by it; std::greater then puts the smallest
    // on top.
    typedef std::pair<float, int> Entry;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    int const start = p.startX + p.startY * width;
    best[static_cast<size_t>(start)] = 0;
    queue.push({0.0f, start});
    while (!queue.empty())
    {
        Entry const top = queue.top();
        queue.pop();
        // A cell is pushed again whenever a cheaper way to it is found, and its older entries stay
        // in the queue; a cost above best gives them away, and they are passed over.
        if (top.first > best[static_cast<size_t>(top.second)])
            continue;
        int const x = top.second % width;
        int const y = top.second / width;
        int const next[4][2] = {{x, y - 1}, {x - 1, y}, {x + 1, y}, {x, y + 1}};
        for (auto const& n : next)
        {
            // Without the test on x, x - 1 in column 0 would index the last cell of the row
            // before.
            if (n[0] < 0 || n[0] >= width || n[1] < 0 || n[1] >= height)
                continue;
            size_t const c = static_cast<size_t>(n[0] + n[1] * width);
            float const cost = top.first + weights[c];
            if (cost < best[c])
            {
                best[c] = cost;
                queue.push({cost, static_cast<int>(c)});
            }
        }
    }
    return best[static_cast<size_t>(p.goalX + p.goalY * width)];
}

TEST(AStar, RoutesAreCheapestWhenNoStepCostsLessThanTheEstimate)
{
    // With every weight at least the heuristic's 1.0001 per cell, the estimate never exceeds
    // the true cost, and A* must find a cheapest route.
    int const width = 36;
    int const height = 29;
    std::mt19937 random(11);
    std::vector<float> weights(static_cast<size_t>(width * height));
    // Gives 2 to 7: above 1.0001, and whole numbers, whose small sums a float holds exactly, so
    // that the costs below can be compared for equality.
    for (float& w : weights)
        w = static_cast<float>(2 + random() % 6);
    PathFindingWrapper finder(width, height);
    setWeights(finder, weights, width);
    for (Pair const& p : randomPairs(width, height, 80, 12))
    {
        SCOPED_TRACE(testing::Message() << "(" << p.startX << ", " << p.startY << ") to (" << p.goalX << ", "
                                        << p.goalY << ")");
        Route path;
        finder.getPath(static_cast<unsigned>(p.startX), static_cast<unsigned>(p.startY),
                       static_cast<unsigned>(p.goalX), static_cast<unsigned>(p.goalY), path);
        std::vector<std::pair<int, int>> const cells =
            routeCells(path, width, height, p.startX, p.startY, p.goalX, p.goalY);
        EXPECT_EQ(routeCost(cells, weights, width), cheapestCost(weights, width, height, p));
    }
}

TEST(AStar, SearchesStayRightWhenTheirStampsComeRound)
{
    // The first search leaves its cells closed; then come enough searches of one far cell for
    // the stamps to come round, and a search over the first one's cells must not take them as its own.
    int const width = 24;
    int const height = 24;
    std::vector<float> const weights = tileWorldWeights(width, height, 21);
    TextbookAStar textbook(width, height, weights);
    std::vector<int> expected;
    ASSERT_TRUE(textbook.findPath(0, 0, 20, 20, expected));
    // Neighbouring counts, so that a wrap handled one search too early or too late can show in one
    // of them.
    for (int between : {65533, 65534, 65535, 65536})
    {
        SCOPED_TRACE(testing::Message() << between << " searches between");
        PathFindingWrapper finder(width, height);
        setWeights(finder, weights, width);
        Route first;
        finder.getPath(0, 0, 20, 20, first);
        // The first route is checked here on its own, because the comparison at the end only shows
        // that the later route equals it.
        EXPECT_EQ(routeCost(routeCells(first, width, height, 0, 0, 20, 20), weights, width),
                  textbook.cost(expected));
        Route path;
        // Start and goal are one cell, which keeps these many searches short.
        for (int i = 0; i < between; ++i)
            finder.getPath(23, 23, 23, 23, path);
        Route again;
        finder.getPath(0, 0, 20, 20, again);
        EXPECT_EQ(again, first);
    }
}

TEST(AStar, AGoalTheSearchCannotReachGivesAnEmptyPath)
{
    // A goal on another map is never reached: every cell of the start's map is closed first.
    Map map(3, 2);
    // Same size and coordinates as map, so only the identity of the cell makes the goal
    // unreachable.
    Map other(3, 2);
    AStar search(&map);
    // Old contents, to show that a failed search clears the path.
    search.path().assign(4, 1);
    EXPECT_FALSE(search.findPath(map.getCell(0, 0), other.getCell(2, 1), Euclidean()));
    EXPECT_TRUE(search.path().empty());
    // The same search object must work again after the failure, which closed all of the map's
    // cells.
    EXPECT_TRUE(search.findPath(map.getCell(0, 0), map.getCell(2, 1), Euclidean()));
    EXPECT_EQ(search.path(), (Route{0, 0, 0, 0, 1, 0, 2, 0, 2, 1, 2, 1}));
}
} // namespace
