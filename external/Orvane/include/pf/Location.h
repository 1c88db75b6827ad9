#ifndef PF_LOCATION_H
#define PF_LOCATION_H

#include <pf/GeoCoordinate.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace pf
{
class LocationImpl;

/** The device's position, with three accuracy levels and a distance filter. */
class Location : public lang::Object
{
public:
    enum AccuracyLevel : int
    {
        ACCURACY_LOW = 0,    // one kilometre
        ACCURACY_NORMAL = 1, // one hundred metres
        ACCURACY_BEST = 2,
    };

    /** A hundred-metre accuracy and a 100 m filter; the position known from before, if any. */
    Location();
    ~Location() override;

    /** Location services are on. */
    static bool isSupported();
    /** (1000, 1000): no position. */
    static GeoCoordinate const& emptyGeoCoordinate();

    void startUpdating() const;
    void stopUpdating() const;
    /** Below 1: every change is reported; otherwise changes of at least this many metres. */
    void setDistanceFilter(float metres) const;
    /** Any level other than the three asks for one hundred metres. */
    void setAccuracy(AccuracyLevel level) const;
    /** The last position, or emptyGeoCoordinate() while none is known. */
    GeoCoordinate currentLocation() const;

    LocationImpl& impl() const { return *m_impl; }

private:
    lang::Ptr<LocationImpl> m_impl;
};
} // namespace pf

#endif
