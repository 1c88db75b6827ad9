#ifndef PATHFINDING_CELLHEAP_H
#define PATHFINDING_CELLHEAP_H

#include <PathFinding/AStar.h>
#include <cstddef>
#include <vector>

/**
 * The search's queue: a binary heap with the entry of the smallest f on top. It makes the very
 * comparisons and moves of std::push_heap and std::pop_heap (a pop sinks the hole to a leaf,
 * then lifts the last entry into it), so equal f values leave in the order the standard
 * library's heap gives them. The f values are kept apart from the cells and the choice between
 * two children is written without a branch: a pop's way down is a chain of such choices, each
 * waiting for the f values it compares.
 */
class CellHeap
{
public:
    bool empty() const { return m_f.empty(); }
    AStar::QueueCell top() const { return {m_cells.front(), m_f.front()}; }

    void push(AStar::QueueCell const& entry)
    {
        m_f.push_back(entry.f);
        m_cells.push_back(entry.cell);
        lift(m_f.size() - 1, entry);
    }

    void pop()
    {
        float* const f = m_f.data();
        Cell** const cells = m_cells.data();
        size_t const size = m_f.size() - 1;
        if (size > 0)
        {
            AStar::QueueCell const last = {cells[size], f[size]};
            size_t hole = 0;
            size_t child = 0;
            while (child < (size - 1) / 2)
            {
                child = 2 * (child + 1);
                child -= static_cast<size_t>(f[child] > f[child - 1]);
                f[hole] = f[child];
                cells[hole] = cells[child];
                hole = child;
            }
            if ((size & 1) == 0 && child == (size - 2) / 2)
            {
                child = 2 * (child + 1);
                f[hole] = f[child - 1];
                cells[hole] = cells[child - 1];
                hole = child - 1;
            }
            lift(hole, last);
        }
        m_f.pop_back();
        m_cells.pop_back();
    }

private:
    std::vector<float> m_f;
    std::vector<Cell*> m_cells;

    /** Moves the hole up past every parent of a larger f and puts the entry there. */
    void lift(size_t hole, AStar::QueueCell const& entry)
    {
        float* const f = m_f.data();
        Cell** const cells = m_cells.data();
        while (hole > 0)
        {
            size_t const parent = (hole - 1) / 2;
            if (!(f[parent] > entry.f))
                break;
            f[hole] = f[parent];
            cells[hole] = cells[parent];
            hole = parent;
        }
        f[hole] = entry.f;
        cells[hole] = entry.cell;
    }
};

#endif
