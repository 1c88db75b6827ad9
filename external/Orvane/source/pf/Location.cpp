/*
 * Forwards position tracking to LocationImpl, but asks the platform directly whether location
 * services are enabled.
 */
#include <pf/Location.h>
#include <pf/LocationImpl.h>
#include <host/Platform.h>

namespace pf
{
Location::Location() : m_impl(new LocationImpl)
{
}

Location::~Location()
{
}

bool Location::isSupported()
{
    return host::Platform::current().location().servicesEnabled();
}

GeoCoordinate const& Location::emptyGeoCoordinate()
{
    // 1000 lies outside every valid latitude and longitude, so this value cannot be mistaken for a
    // real position.
    static GeoCoordinate const empty{1000.0, 1000.0};
    return empty;
}

void Location::startUpdating() const
{
    m_impl->startUpdating();
}

void Location::stopUpdating() const
{
    m_impl->stopUpdating();
}

void Location::setDistanceFilter(float metres) const
{
    m_impl->setDistanceFilter(metres);
}

void Location::setAccuracy(AccuracyLevel level) const
{
    m_impl->setAccuracy(level);
}

GeoCoordinate Location::currentLocation() const
{
    return m_impl->currentLocation();
}
} // namespace pf
