#ifndef PATHFINDING_ASTAR_H
#define PATHFINDING_ASTAR_H

#include <PathFinding/Cell.h>
#include <PathFinding/Map.h>
#include <vector>

/**
 * One A* search over a map's cells, with steps to the 4 neighbours, each costing the weight of
 * the cell it enters. The cells hold the search's state, so one search runs on a map at a time.
 */
class AStar
{
public:
    /** An entry of the search's queue: a cell and its f when it was queued. */
    struct QueueCell
    {
        Cell* cell;
        float f;
    };

    explicit AStar(Map* map);

    /**
     * Searches from start to goal, cells of the map, estimating with the heuristic's
     * operator()(cell, goal). On success path() holds the route's column and row pairs from the
     * start to the goal, with the start's pair and the goal's pair each written once more at
     * either end; on failure it is empty.
     */
    template <class Heuristic>
    bool findPath(Cell* start, Cell* goal, Heuristic const& heuristic);

    std::vector<unsigned int>& path() { return m_path; }

private:
    Map* m_map;
    std::vector<unsigned int> m_path;

    void buildPath(Cell const* start, Cell const* goal);
};

#endif
