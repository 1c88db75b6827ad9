/*
 * Connects the platform's location service to the application's listeners. LocationImpl forwards
 * its settings and its start and stop calls to a LocationManager, which is the platform's
 * delegate. Fixes, a denied permission and region crossings travel back through m_parent to
 * tellListeners. The manager keeps the last known position, so currentLocation answers from it at
 * once instead of waiting for a fix. Regions are handed to the platform with their integer id
 * written as text.
 */
#include <pf/LocationImpl.h>
#include <host/Platform.h>
#include <lang/Debug.h>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace pf
{
namespace
{
double const HUNDRED_METRES = 100;
double const KILOMETRE = 1000;

// Levels other than low and best, ACCURACY_NORMAL among them, ask for a hundred metres.
double accuracyOf(int level)
{
    switch (level)
    {
    case Location::ACCURACY_LOW: return KILOMETRE;
    case Location::ACCURACY_BEST: return host::Location::ACCURACY_BEST;
    default: return HUNDRED_METRES;
    }
}

// As the platform reads an integer from text: leading blanks, a sign, digits, saturated.
int readInteger(std::string const& text)
{
    // Text without a leading number gives 0. Where long is wider than int, "3000000000" is cut to
    // INT_MAX instead of wrapping.
    long const value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
} // namespace

LocationManager::LocationManager()
    : m_locManager(host::Platform::current().location().createManager()), m_coordinate(Location::emptyGeoCoordinate()),
      m_status(0), m_parent(nullptr), m_accuracyLevel(Location::ACCURACY_NORMAL), m_distanceFilter(HUNDRED_METRES)
{
    m_locManager->setDesiredAccuracy(HUNDRED_METRES);
    m_locManager->setDistanceFilter(HUNDRED_METRES);
    m_locManager->setDelegate(this);
    host::Location::Fix known;
    // The platform may already know a position; it fills m_coordinate but leaves m_status at 0,
    // since no update has arrived.
    if (m_locManager->location(known))
        m_coordinate = GeoCoordinate{known.latitude, known.longitude};
}

LocationManager::~LocationManager()
{
    // The delegate is cleared first, so the platform is left with no pointer to this object once
    // it is gone.
    m_locManager->setDelegate(nullptr);
    m_locManager->stopUpdatingLocation();
}

void LocationManager::startUpdating()
{
    m_locManager->startUpdatingLocation();
}

void LocationManager::stopUpdating()
{
    m_status = 0;
    m_locManager->stopUpdatingLocation();
}

void LocationManager::setDistanceFilter(float metres)
{
    m_distanceFilter = metres;
    // A distance below one metre turns the filter off: 0.5 gives DISTANCE_FILTER_NONE, while 25 is
    // passed on. m_distanceFilter keeps the requested value.
    m_locManager->setDistanceFilter(metres < 1 ? host::Location::DISTANCE_FILTER_NONE : metres);
}

void LocationManager::setAccuracy(int level)
{
    m_accuracyLevel = level;
    m_locManager->setDesiredAccuracy(accuracyOf(level));
}

void LocationManager::startMonitoringForRegions(std::vector<Region> const& regions)
{
    for (Region const& region : regions)
        m_locManager->startMonitoring(toPlatformRegion(region), HUNDRED_METRES);
    lang::Debug::printf("startMonitoringForRegions: number of regions to monitor: %d\n", static_cast<int>(regions.size()));
}

void LocationManager::stopMonitoringAllRegions()
{
    for (host::Location::CircularRegion const& region : m_locManager->monitoredRegions())
        m_locManager->stopMonitoring(region.identifier);
    lang::Debug::printf("stopMonitoringAllRegions\n");
}

int LocationManager::numOfMonitoredRegions() const
{
    return static_cast<int>(m_locManager->monitoredRegions().size());
}

host::Location::CircularRegion LocationManager::toPlatformRegion(Region const& region)
{
    // The id travels as decimal text, which fromPlatformRegion reads back: 42 becomes "42" and
    // then 42 again.
    return host::Location::CircularRegion{std::to_string(region.id), {region.center.latitude, region.center.longitude},
                                          static_cast<double>(region.radius)};
}

Region LocationManager::fromPlatformRegion(host::Location::CircularRegion const& region)
{
    // The radius is clamped first, because converting a double outside the int range is undefined.
    // The fraction is dropped, so 150.7 gives 150.
    double const radius = std::max(static_cast<double>(INT_MIN), std::min(static_cast<double>(INT_MAX), region.radius));
    return Region{readInteger(region.identifier), {region.center.latitude, region.center.longitude}, static_cast<int>(radius)};
}

void LocationManager::didUpdateLocation(host::Location::Fix const* fix)
{
    // An update without a position is no fix at (0, 0): the last position stays.
    if (!fix)
        return;
    m_coordinate = GeoCoordinate{fix->latitude, fix->longitude};
    m_status = 1;
    if (m_parent)
    {
        // A local copy gives the listeners of this round the same position, even if m_coordinate
        // changes meanwhile.
        GeoCoordinate const coordinate = m_coordinate;
        m_parent->tellListeners([&](LocationListener& l) { l.locationChanged(coordinate); });
    }
}

void LocationManager::didFail(int code, std::string const& description)
{
    m_status = 0;
    lang::Debug::printf("Error: %s\n", description.c_str());
    // Other errors reset the status but leave updates running, and listeners are not told; a
    // refusal ends updating before they hear of it.
    if (code != host::Location::ERROR_DENIED)
        return;
    stopUpdating();
    if (m_parent)
        m_parent->tellListeners([](LocationListener& l) { l.permissionDenied(); });
}

void LocationManager::didEnterRegion(host::Location::CircularRegion const& region)
{
    Region const r = fromPlatformRegion(region);
    if (m_parent)
        m_parent->tellListeners([&](LocationListener& l) { l.regionEntered(r); });
}

void LocationManager::didExitRegion(host::Location::CircularRegion const& region)
{
    Region const r = fromPlatformRegion(region);
    if (m_parent)
        m_parent->tellListeners([&](LocationListener& l) { l.regionExited(r); });
}

void LocationManager::monitoringDidFail(host::Location::CircularRegion const& region, std::string const& description)
{
    lang::Debug::printf("monitoringDidFailForRegion: %s (%s)\n", region.identifier.c_str(), description.c_str());
}

LocationImpl::LocationImpl() : m_manager(new LocationManager)
{
    m_manager->m_parent = this;
}

LocationImpl::~LocationImpl()
{
    // A manager that is still held elsewhere then finds null and tells nobody, instead of calling
    // a destroyed object.
    m_manager->m_parent = nullptr;
}

// Runs over a copy but checks the live list before each call. With A, B and C registered, if A
// removes B, then C is told next; a listener added meanwhile waits for the next event.
template <class F>
void LocationImpl::tellListeners(F const& tell)
{
    std::vector<LocationListener*> const listeners = m_listeners;
    for (LocationListener* listener : listeners)
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            tell(*listener);
}

void LocationImpl::startUpdating() const
{
    m_manager->startUpdating();
}

void LocationImpl::stopUpdating() const
{
    m_manager->stopUpdating();
}

void LocationImpl::setDistanceFilter(float metres) const
{
    m_manager->setDistanceFilter(metres);
}

void LocationImpl::setAccuracy(int level) const
{
    m_manager->setAccuracy(level);
}

GeoCoordinate LocationImpl::currentLocation() const
{
    return m_manager->coordinate();
}

void LocationImpl::addListener(LocationListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void LocationImpl::removeListener(LocationListener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}
} // namespace pf
