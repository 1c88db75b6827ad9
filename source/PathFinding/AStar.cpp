/*
 * Searches a weighted grid for a route between two cells, moving in four directions and expanding
 * the cell with the lowest cost plus estimate first. The search data lives in the map's cells,
 * marked with a stamp from beginSearch, so nothing is cleared between searches, but two searches
 * on one map cannot be interleaved. Once the goal leaves the queue, buildPath follows the parent
 * links back and writes the coordinates into m_path.
 */
#include "CellHeap.h"
#include <PathFinding/AStar.h>
#include <PathFinding/Euclidean.h>
#include <lang/Assert.h>

AStar::AStar(Map* map) : m_map(map)
{
}

template <class Heuristic>
bool AStar::findPath(Cell* start, Cell* goal, Heuristic const& heuristic)
{
    ORV_ASSERT(start && goal);
    m_path.clear();
    std::uint16_t const search = m_map->beginSearch();
    int const width = m_map->width();
    int const height = m_map->height();
    CellHeap queue;

    start->search = search;
    start->g = 0;
    start->h = heuristic(*start, *goal);
    start->f = start->h;
    start->parent = nullptr;
    start->flags = Cell::OPEN;
    queue.push({start, start->f});

    while (!queue.empty())
    {
        Cell* const cell = queue.top().cell;
        // Tested when the goal leaves the queue, not when it is first reached, since a cheaper way
        // may still turn up in between.
        if (cell == goal)
        {
            buildPath(start, goal);
            return true;
        }
        queue.pop();
        if (!queue.empty())
        {
            // The cell on top now is likely the next one expanded: fetch its rows above and below.
            Cell const* const following = queue.top().cell;
            if (following->y > 0)
                __builtin_prefetch(following - width);
            if (following->y < height - 1)
                __builtin_prefetch(following + width);
        }
        // An improved cell is queued again and its older entries stay; expanding it once more
        // would change nothing, as its g is the one it was closed with.
        if (cell->flags & Cell::CLOSED)
            continue;
        cell->flags = Cell::CLOSED;

        // North, west, east, south, as far as the grid goes.
        Cell* neighbours[4];
        int count = 0;
        if (cell->y > 0)
            neighbours[count++] = cell - width;
        if (cell->x > 0)
            neighbours[count++] = cell - 1;
        if (cell->x < width - 1)
            neighbours[count++] = cell + 1;
        if (cell->y < height - 1)
            neighbours[count++] = cell + width;
        for (int i = 0; i < count; ++i)
        {
            Cell* const next = neighbours[i];
            // A step costs the weight of the cell entered, so the start's own weight does not
            // count.
            float const g = cell->g + next->weight;
            if (next->search != search)
            {
                next->search = search;
                next->g = g;
                next->h = heuristic(*next, *goal);
                next->f = g + next->h;
                next->parent = cell;
                next->flags = Cell::OPEN;
                queue.push({next, next->f});
                if (next->y > 0)
                    __builtin_prefetch(next - width);
                if (next->y < height - 1)
                    __builtin_prefetch(next + width);
            }
            else if ((next->flags & Cell::OPEN) && g < next->g)
            {
                // h depends only on the cell and the goal, so it is kept. Closed cells do not come
                // here and are not reopened.
                next->g = g;
                next->f = g + next->h;
                next->parent = cell;
                queue.push({next, next->f});
            }
        }
    }
    return false;
}

void AStar::buildPath(Cell const* start, Cell const* goal)
{
    size_t cells = 0;
    for (Cell const* c = goal; c; c = c->parent)
        ++cells;
    // Two extra pairs repeat the start at the front and the goal at the end, so a route of 3 cells
    // gives 10 values. Filling runs backwards because the parents lead from goal to start.
    m_path.resize(2 * (cells + 2));
    size_t i = m_path.size() - 2;
    m_path[i] = static_cast<unsigned int>(goal->x);
    m_path[i + 1] = static_cast<unsigned int>(goal->y);
    for (Cell const* c = goal; c; c = c->parent)
    {
        i -= 2;
        m_path[i] = static_cast<unsigned int>(c->x);
        m_path[i + 1] = static_cast<unsigned int>(c->y);
    }
    m_path[0] = static_cast<unsigned int>(start->x);
    m_path[1] = static_cast<unsigned int>(start->y);
}

// The template's body is in this source, so a heuristic used from elsewhere needs its
// instantiation here.
template bool AStar::findPath<Euclidean>(Cell* start, Cell* goal, Euclidean const& heuristic);
