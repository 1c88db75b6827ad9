/*
 * Offers path finding through plain unsigned coordinates: it creates a map, sets cell weights on
 * it and runs a fresh A* search per request.
 */
#include <PathFinding/PathFindingWrapper.h>
#include <PathFinding/AStar.h>
#include <PathFinding/Euclidean.h>

namespace
{
Map* newMap(unsigned int width, unsigned int height)
{
    // The check takes the sizes as long long, so 4294967295 is judged and reported as itself and
    // not as -1.
    Map::checkSize(width, height);
    return new Map(static_cast<int>(width), static_cast<int>(height));
}
} // namespace

PathFindingWrapper::PathFindingWrapper(unsigned int width, unsigned int height)
    : m_width(width), m_height(height), m_map(newMap(width, height))
{
}

void PathFindingWrapper::setWeight(unsigned int x, unsigned int y, float weight)
{
    // Coordinates past the int range turn negative and fail the map's check.
    m_map->getCell(static_cast<int>(x), static_cast<int>(y))->weight = weight;
}

// path is left untouched when a coordinate lies outside the map or no route exists; otherwise the
// result is swapped in without copying.
void PathFindingWrapper::getPath(unsigned int startX, unsigned int startY, unsigned int goalX, unsigned int goalY,
                                 std::vector<unsigned int>& path) const
{
    if (startX >= m_width || startY >= m_height || goalX >= m_width || goalY >= m_height)
        return;
    AStar search(m_map);
    Cell* const start = m_map->getCell(static_cast<int>(startX), static_cast<int>(startY));
    Cell* const goal = m_map->getCell(static_cast<int>(goalX), static_cast<int>(goalY));
    if (search.findPath(start, goal, Euclidean()))
        path.swap(search.path());
}
