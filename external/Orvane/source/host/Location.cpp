/*
 * Feeds simulated positions and region events to location managers. The report functions go
 * through toManagers(), which posts one task that calls back the managers still registered by
 * then, so delegates hear of a change after the report has returned. Managers register in
 * m_managers on creation and leave it in their destructor, so the service must outlive them. The
 * last known fix is shared by all managers and is updated at once, before a delegate is told.
 */
#include <host/Location.h>
#include <algorithm>
#include <cmath>

namespace host
{
double const Location::ACCURACY_BEST = -1;
double const Location::DISTANCE_FILTER_NONE = -1;

Location::Manager::Manager(Location* service, int id)
    : m_service(service), m_id(id), m_delegate(nullptr), m_accuracy(ACCURACY_BEST),
      m_distanceFilter(DISTANCE_FILTER_NONE), m_updating(false), m_delivered(false), m_lastDelivered{0, 0}
{
}

Location::Manager::~Manager()
{
    m_service->m_managers.erase(m_id);
}

bool Location::Manager::location(Fix& fix) const
{
    if (!m_service->m_known)
        return false;
    fix = m_service->m_lastKnown;
    return true;
}

void Location::Manager::startMonitoring(CircularRegion const& region, double)
{
    // A region with the same identifier is replaced, so each identifier is in the list once at
    // most.
    stopMonitoring(region.identifier);
    m_regions.push_back(region);
}

void Location::Manager::stopMonitoring(std::string const& identifier)
{
    m_regions.erase(std::remove_if(m_regions.begin(), m_regions.end(),
                                   [&](CircularRegion const& r) { return r.identifier == identifier; }),
                    m_regions.end());
}

std::vector<Location::CircularRegion> Location::Manager::monitoredRegions() const
{
    return m_regions;
}

Location::Location(RunLoop& loop, bool servicesEnabled)
    : m_enabled(servicesEnabled), m_known(false), m_lastKnown{0, 0}, m_lastManager(0), m_tasks(&loop)
{
}

Location::~Location()
{
}

Location::Manager* Location::createManager()
{
    Manager* manager = new Manager(this, ++m_lastManager);
    m_managers[manager->m_id] = manager;
    return manager;
}

void Location::setLastKnown(Fix const& fix)
{
    m_lastKnown = fix;
    m_known = true;
}

// Runs deliver(manager) for each manager still alive when the task runs.
template <class F>
void Location::toManagers(F const& deliver)
{
    // Ids rather than pointers, since a manager may be destroyed before the task runs or by
    // another manager's delegate during it. Managers created after this point aren't told.
    std::vector<int> ids;
    for (auto const& entry : m_managers)
        ids.push_back(entry.first);
    m_tasks.post([this, ids, deliver] {
        for (int id : ids)
        {
            auto const found = m_managers.find(id);
            if (found != m_managers.end())
                deliver(*found->second);
        }
    });
}

void Location::reportPosition(Fix const& fix)
{
    setLastKnown(fix);
    toManagers([fix](Manager& m) {
        if (!m.m_updating || !m.m_delegate)
            return;
        // The first fix gets through whatever the filter, and a negative filter drops nothing. The
        // distance is from the last fix delivered, not the last reported: with a filter of 100 m,
        // moving to 60 m and then 120 m along a line drops the first and delivers the second.
        if (m.m_delivered && m.m_distanceFilter >= 0 && distance(m.m_lastDelivered, fix) < m.m_distanceFilter)
            return;
        m.m_delivered = true;
        m.m_lastDelivered = fix;
        m.m_delegate->didUpdateLocation(&fix);
    });
}

void Location::reportMissingPosition()
{
    toManagers([](Manager& m) {
        if (m.m_updating && m.m_delegate)
            m.m_delegate->didUpdateLocation(nullptr);
    });
}

void Location::reportFailure(int code, std::string const& description)
{
    toManagers([code, description](Manager& m) {
        if (m.m_updating && m.m_delegate)
            m.m_delegate->didFail(code, description);
    });
}

void Location::reportRegion(std::string const& identifier, bool entered)
{
    toManagers([identifier, entered](Manager& m) {
        // monitoredRegions() returns a copy, so the delegate may start or stop monitoring inside
        // the loop.
        for (CircularRegion const& region : m.monitoredRegions())
        {
            if (region.identifier != identifier || !m.m_delegate)
                continue;
            if (entered)
                m.m_delegate->didEnterRegion(region);
            else
                m.m_delegate->didExitRegion(region);
        }
    });
}

void Location::reportMonitoringFailure(std::string const& identifier, std::string const& description)
{
    toManagers([identifier, description](Manager& m) {
        for (CircularRegion const& region : m.monitoredRegions())
            if (region.identifier == identifier && m.m_delegate)
                m.m_delegate->monitoringDidFail(region, description);
    });
}

double Location::distance(Fix const& a, Fix const& b)
{
    double const rad = M_PI / 180;
    double const dLat = (b.latitude - a.latitude) * rad;
    double const dLon = (b.longitude - a.longitude) * rad;
    // The haversine formula on a sphere of 6371 km radius, with the result in metres: one degree
    // of latitude comes to about 111195. The min() below keeps rounding from pushing the argument
    // above 1, where asin() gives NaN.
    double const h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.latitude * rad) * std::cos(b.latitude * rad) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * 6371000.0 * std::asin(std::min(1.0, std::sqrt(h)));
}
} // namespace host
