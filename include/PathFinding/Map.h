#ifndef PATHFINDING_MAP_H
#define PATHFINDING_MAP_H

#include <PathFinding/Cell.h>
#include <lang/Assert.h>
#include <lang/Object.h>
#include <cstddef>
#include <cstdint>
#include <vector>

/** The grid of cells that the path finding searches, in row-major order. */
class Map : public lang::Object
{
public:
    enum
    {
        /** The most columns or rows: the cells keep their coordinates in 16 bits. */
        MAX_SIDE = 32768,
    };

    /**
     * Cells of weight 1.
     * @exception lang::Exception when a side is negative or above MAX_SIDE.
     */
    Map(int width, int height);
    ~Map() override;

    /** Throws the constructor's exception for sizes it would refuse. */
    static void checkSize(long long width, long long height);

    Cell* getCell(int x, int y)
    {
        ORV_ASSERT(x >= 0);
        ORV_ASSERT(x < m_width);
        ORV_ASSERT(y >= 0);
        ORV_ASSERT(y < m_height);
        return &m_cells[static_cast<std::size_t>(x + y * m_width)];
    }

    bool contains(int x, int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    /** Starts a search: returns the stamp that its cells carry (see Cell::search). */
    std::uint16_t beginSearch();

private:
    std::vector<Cell> m_cells;
    int m_width;
    int m_height;
    std::uint16_t m_search;

    Map(Map const&) = delete;
    Map& operator=(Map const&) = delete;
};

#endif
