#ifndef PATHFINDING_EUCLIDEAN_H
#define PATHFINDING_EUCLIDEAN_H

#include <PathFinding/Cell.h>
#include <cmath>

/**
 * The search's estimate of the cost from a cell to the goal: the straight distance in cells,
 * a little over 1 per cell so that of two equal routes the one nearer the goal is tried first.
 */
struct Euclidean
{
    float operator()(Cell const& cell, Cell const& goal) const
    {
        int const dx = goal.x - cell.x;
        int const dy = goal.y - cell.y;
        return std::sqrt(static_cast<float>(dx * dx + dy * dy)) * 1.0001f;
    }
};

#endif
