#ifndef PATHFINDING_CELLHEAP_H
#define PATHFINDING_CELLHEAP_H

#include <PathFinding/AStar.h>
#include <cstddef>
#include <vector>

/**
 * The search's queue: a binary heap over a vector with the entry of the smallest f on top. It
 * makes the very comparisons and moves of std::push_heap and std::pop_heap (a pop sinks the
 * hole to a leaf, then lifts the last entry into it), so equal f values leave in the order the
 * standard library's heap gives them; only the choice between two children is written without
 * a branch, which the hardware cannot foresee.
 */
class CellHeap
{
public:
    bool empty() const { return m_entries.empty(); }
    AStar::QueueCell const& top() const { return m_entries.front(); }

    void push(AStar::QueueCell const& entry)
    {
        m_entries.push_back(entry);
        lift(m_entries.data(), m_entries.size() - 1, entry);
    }

    void pop()
    {
        AStar::QueueCell* const heap = m_entries.data();
        size_t const size = m_entries.size() - 1;
        if (size > 0)
        {
            AStar::QueueCell const last = heap[size];
            size_t hole = 0;
            size_t child = 0;
            while (child < (size - 1) / 2)
            {
                child = 2 * (child + 1);
                child -= static_cast<size_t>(heap[child].f > heap[child - 1].f);
                heap[hole] = heap[child];
                hole = child;
            }
            if ((size & 1) == 0 && child == (size - 2) / 2)
            {
                child = 2 * (child + 1);
                heap[hole] = heap[child - 1];
                hole = child - 1;
            }
            lift(heap, hole, last);
        }
        m_entries.pop_back();
    }

private:
    std::vector<AStar::QueueCell> m_entries;

    /** Moves the hole up past every parent of a larger f and puts the entry there. */
    static void lift(AStar::QueueCell* heap, size_t hole, AStar::QueueCell const& entry)
    {
        while (hole > 0)
        {
            size_t const parent = (hole - 1) / 2;
            if (!(heap[parent].f > entry.f))
                break;
            heap[hole] = heap[parent];
            hole = parent;
        }
        heap[hole] = entry;
    }
};

#endif
