#ifndef PF_REGION_H
#define PF_REGION_H

#include <pf/GeoCoordinate.h>

namespace pf
{
/** A circle on the map: its id, centre and radius in metres. */
struct Region
{
    int id;
    GeoCoordinate center;
    int radius;
};
} // namespace pf

#endif
