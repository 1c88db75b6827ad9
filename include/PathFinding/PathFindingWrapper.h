#ifndef PATHFINDING_PATHFINDINGWRAPPER_H
#define PATHFINDING_PATHFINDINGWRAPPER_H

#include <PathFinding/Map.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <vector>

/** The tile world's walking routes: a map of weighted cells as large as the tile grid, and searches across it. */
class PathFindingWrapper : public lang::Object
{
public:
    /**
     * A map of width by height cells of weight 1.
     * @exception lang::Exception when a side is above Map::MAX_SIDE.
     */
    PathFindingWrapper(unsigned int width, unsigned int height);

    /** The cost of stepping onto the cell; a cell outside the map is a fatal assertion. */
    void setWeight(unsigned int x, unsigned int y, float weight);

    /**
     * Finds a route from the start cell to the goal cell and replaces the path's contents with
     * it, in the form AStar::path gives. Without a route, or with a start or goal outside the
     * map, the path is left as it was.
     */
    void getPath(unsigned int startX, unsigned int startY, unsigned int goalX, unsigned int goalY,
                 std::vector<unsigned int>& path) const;

private:
    unsigned int m_width;
    unsigned int m_height;
    lang::Ptr<Map> m_map;
};

#endif
