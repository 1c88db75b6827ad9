/*
 * Checks that CellHeap releases its entries in exactly the order of std::priority_queue, ties
 * included, by feeding both the same random pushes and pops and comparing their tops before each
 * pop.
 */
#include <PathFinding/CellHeap.h>
#include <gtest/gtest.h>
#include <queue>
#include <random>
#include <vector>

namespace
{
struct LaterFirst
{
    // The standard queue keeps its largest element on top, so the reversed comparison brings up
    // the smallest f.
    bool operator()(AStar::QueueCell const& a, AStar::QueueCell const& b) const { return a.f > b.f; }
};

TEST(CellHeap, EqualValuesLeaveInTheOrderOfTheStandardHeap)
{
    // Few distinct values, so that most entries tie, and runs of pushes and pops that let the
    // heap grow and shrink through odd and even sizes.
    std::vector<Cell> cells(5000);
    struct Case
    {
        unsigned seed;
        unsigned values;
        // In percent; once all cells are used, the steps only pop.
        unsigned pushShare;
    } const cases[] = {{1, 3, 60}, {2, 8, 55}, {3, 1, 50}, {4, 40, 70}, {5, 2, 52}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed);
        std::mt19937 random(c.seed);
        CellHeap heap;
        std::priority_queue<AStar::QueueCell, std::vector<AStar::QueueCell>, LaterFirst> reference;
        size_t next = 0;
        for (int step = 0; step < 20000; ++step)
        {
            if (next < cells.size() && (reference.empty() || random() % 100 < c.pushShare))
            {
                // Each entry gets a cell of its own, so the cell tells tied entries apart.
                AStar::QueueCell const entry = {&cells[next++], static_cast<float>(random() % c.values)};
                heap.push(entry);
                reference.push(entry);
            }
            else if (!reference.empty())
            {
                ASSERT_FALSE(heap.empty());
                ASSERT_EQ(heap.top().cell - cells.data(), reference.top().cell - cells.data()) << "step " << step;
                heap.pop();
                reference.pop();
            }
            ASSERT_EQ(heap.empty(), reference.empty());
        }
    }
}
} // namespace
