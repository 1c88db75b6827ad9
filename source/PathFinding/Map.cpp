/*
 * Holds the cells of a path-finding grid in row order, the cell (x, y) at x + y * width, and hands
 * out the stamps by which a search tells its own marks from older ones.
 */
#include <PathFinding/Map.h>
#include <lang/Exception.h>
#include <string>

Map::Map(int width, int height) : m_width(width), m_height(height), m_search(0)
{
    // Has to precede the resize: a negative side would turn into a huge size_t, and the
    // coordinates are stored in 16 bits.
    checkSize(width, height);
    m_cells.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            Cell& cell = m_cells[static_cast<size_t>(x + y * width)];
            cell.x = static_cast<std::int16_t>(x);
            cell.y = static_cast<std::int16_t>(y);
        }
    }
}

Map::~Map()
{
}

void Map::checkSize(long long width, long long height)
{
    if (width < 0 || height < 0 || width > MAX_SIDE || height > MAX_SIDE)
        throw lang::Exception(lang::Format("Path finding map of {0} by {1} cells: each side must be 0 to {2}",
                                           std::to_string(width), std::to_string(height),
                                           static_cast<int>(MAX_SIDE)));
}

std::uint16_t Map::beginSearch()
{
    if (++m_search == 0)
    {
        // The stamps came round: forget every earlier search once so that none can pass for this one.
        for (Cell& cell : m_cells)
            cell.search = 0;
        m_search = 1;
    }
    return m_search;
}
