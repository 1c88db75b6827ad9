/*
 * Receives position changes, region crossings and refused permission from LocationImpl, which only
 * borrows its listeners, so each must be removed before it is destroyed.
 */
#ifndef PF_LOCATIONLISTENER_H
#define PF_LOCATIONLISTENER_H

#include <pf/GeoCoordinate.h>
#include <pf/Region.h>

namespace pf
{
/** Told what the location service reports. */
class LocationListener
{
public:
    virtual ~LocationListener() {}
    virtual void permissionDenied() = 0;
    virtual void locationChanged(GeoCoordinate const& coordinate) = 0;
    virtual void regionEntered(Region const& region) = 0;
    virtual void regionExited(Region const& region) = 0;
};
} // namespace pf

#endif
