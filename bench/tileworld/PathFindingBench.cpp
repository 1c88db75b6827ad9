/*
 * Times the game's path finder against a textbook A* search on one weighted grid. A single World,
 * built at first use, holds the weights and gives the same ones to both searches. Each benchmark
 * prepares its pairs of cells and first has sameCosts compare the routes, skipping with an error
 * if the costs differ, so that speed is compared only for equal results. The two run functions
 * then go to runPaired.
 */
#include "Paired.h"
#include "TextbookAStar.h"
#include <PathFinding/PathFindingWrapper.h>
#include <benchmark/benchmark.h>
#include <random>
#include <vector>

namespace
{
int const SIDE = 256;

struct Pair
{
    int startX, startY, goalX, goalY;
};

/** A 256 by 256 tile world and the game's finder and the textbook search over it. */
struct World
{
    // Declared before textbook, whose initialiser reads it.
    std::vector<float> weights = tileWorldWeights(SIDE, SIDE, 1);
    PathFindingWrapper finder{SIDE, SIDE};
    TextbookAStar textbook{SIDE, SIDE, weights};

    World()
    {
        // The weights lie row after row: index 600 is column 88 of row 2.
        for (int i = 0; i < SIDE * SIDE; ++i)
            finder.setWeight(static_cast<unsigned>(i % SIDE), static_cast<unsigned>(i / SIDE),
                             weights[static_cast<size_t>(i)]);
    }

    std::vector<unsigned int> route(Pair const& p) const
    {
        std::vector<unsigned int> path;
        finder.getPath(static_cast<unsigned>(p.startX), static_cast<unsigned>(p.startY),
                       static_cast<unsigned>(p.goalX), static_cast<unsigned>(p.goalY), path);
        return path;
    }

    /** Whether both searches find routes of the same cost for every pair. */
    bool sameCosts(std::vector<Pair> const& pairs)
    {
        for (Pair const& p : pairs)
        {
            std::vector<unsigned int> const path = route(p);
            std::vector<int> expected;
            if (!textbook.findPath(p.startX, p.startY, p.goalX, p.goalY, expected) || path.size() < 6)
                return false;
            float cost = 0;
            // The path is a flat list of x and y values. The first two points and the last are
            // left out of the sum: of 10 values, the points at 4 and 6 are added. This is why
            // fewer than 6 values are refused above.
            for (size_t i = 4; i + 2 < path.size(); i += 2)
                cost += weights[path[i] + path[i + 1] * SIDE];
            // An exact comparison, so the two sums must agree to the last bit.
            if (cost != textbook.cost(expected))
                return false;
        }
        return true;
    }

    void runEngine(std::vector<Pair> const& pairs) const
    {
        // One vector serves all the routes, here and in runTextbook, so its memory can be reused
        // from one search to the next.
        std::vector<unsigned int> path;
        for (Pair const& p : pairs)
        {
            finder.getPath(static_cast<unsigned>(p.startX), static_cast<unsigned>(p.startY),
                           static_cast<unsigned>(p.goalX), static_cast<unsigned>(p.goalY), path);
            benchmark::DoNotOptimize(path.data());
        }
    }

    void runTextbook(std::vector<Pair> const& pairs)
    {
        std::vector<int> route;
        for (Pair const& p : pairs)
        {
            textbook.findPath(p.startX, p.startY, p.goalX, p.goalY, route);
            benchmark::DoNotOptimize(route.data());
        }
    }
};

World& world()
{
    static World w;
    return w;
}

/** Pairs of cells at most 32 tiles apart. */
std::vector<Pair> nearPairs(int count)
{
    // The fixed seed gives the same pairs in every run.
    std::mt19937 random(7);
    std::vector<Pair> pairs;
    while (static_cast<int>(pairs.size()) < count)
    {
        int const x = static_cast<int>(random() % SIDE);
        int const y = static_cast<int>(random() % SIDE);
        // The remainder 0 to 64 becomes an offset from -32 to 32.
        int const dx = static_cast<int>(random() % 65) - 32;
        int const dy = static_cast<int>(random() % 65) - 32;
        // Keeps goals inside the grid and within a circle: offsets 24 and 21 give 1017 and pass,
        // 20 and 25 give 1025 against a limit of 1024 and are drawn again.
        if (dx * dx + dy * dy <= 32 * 32 && x + dx >= 0 && x + dx < SIDE && y + dy >= 0 && y + dy < SIDE)
            pairs.push_back({x, y, x + dx, y + dy});
    }
    return pairs;
}

// Routes between random cells at most 32 tiles apart; items are routes.
void NearRoutes(benchmark::State& state)
{
    World& w = world();
    std::vector<Pair> const pairs = nearPairs(1000);
    if (!w.sameCosts(pairs))
    {
        state.SkipWithError("the routes cost other than the textbook search's");
        return;
    }
    runPaired(state, static_cast<double>(pairs.size()), [&] { w.runEngine(pairs); }, [&] { w.runTextbook(pairs); });
}

// Routes between opposite corners, both ways along both diagonals; items are cells expanded.
void CornerToCorner(benchmark::State& state)
{
    World& w = world();
    int const last = SIDE - 1;
    std::vector<Pair> const pairs = {{0, 0, last, last}, {last, last, 0, 0}, {last, 0, 0, last}, {0, last, last, 0}};
    if (!w.sameCosts(pairs))
    {
        state.SkipWithError("the routes cost other than the textbook search's");
        return;
    }
    // Both searches expand the same cells; the textbook one counts them.
    size_t const before = w.textbook.expansions();
    // An untimed run just to count. The counter keeps growing, and sameCosts has already moved it,
    // so the difference is taken.
    w.runTextbook(pairs);
    double const expansions = static_cast<double>(w.textbook.expansions() - before);
    state.counters["expansions"] = expansions;
    runPaired(state, expansions, [&] { w.runEngine(pairs); }, [&] { w.runTextbook(pairs); });
}
} // namespace

// With manual time the reported figure is the one handed to the benchmark state, not the length of
// the whole iteration.
BENCHMARK(NearRoutes)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CornerToCorner)->UseManualTime()->Unit(benchmark::kMillisecond);
