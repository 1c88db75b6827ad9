#ifndef PATHFINDING_CELL_H
#define PATHFINDING_CELL_H

#include <cstdint>

/** One cell of the path finding grid: its entering cost and the state of the latest search through it. */
struct Cell
{
    enum Flags
    {
        /** Expanded. */
        CLOSED = 8,
        /** Reached and queued. */
        OPEN = 16,
    };

    /** The cost of stepping onto the cell. */
    float weight = 1.0f;
    /** The cost of the best known route from the start. */
    float g = 0;
    /** The estimated cost to the goal. */
    float h = 0;
    /** g + h. */
    float f = 0;
    /** Where the best known route comes from; null for the start. */
    Cell* parent = nullptr;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint16_t flags = 0;
    /**
     * The search that last wrote g, h, f, parent and flags; for any other search they read as
     * zero, so that a search need not reset every cell first.
     */
    std::uint16_t search = 0;
};

#endif
