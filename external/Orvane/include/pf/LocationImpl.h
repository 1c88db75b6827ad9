#ifndef PF_LOCATIONIMPL_H
#define PF_LOCATIONIMPL_H

#include <pf/GeoCoordinate.h>
#include <pf/Location.h>
#include <pf/LocationListener.h>
#include <pf/Region.h>
#include <host/Location.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>
#include <vector>

namespace pf
{
class LocationImpl;

/** The platform delegate: owns the platform's location manager and keeps the last position. */
class LocationManager : public lang::Object, public host::Location::Delegate
{
public:
    LocationManager();
    ~LocationManager() override;

    void startUpdating();
    void stopUpdating();
    void setDistanceFilter(float metres);
    void setAccuracy(int level);
    GeoCoordinate coordinate() const { return m_coordinate; }
    /** 1 after a position arrived, 0 after stopping or a failure. */
    int getStatus() const { return m_status; }

    void startMonitoringForRegions(std::vector<Region> const& regions);
    void stopMonitoringAllRegions();
    int numOfMonitoredRegions() const;

    /** The platform region of a Region: identifier the id in decimal. */
    static host::Location::CircularRegion toPlatformRegion(Region const& region);
    /** Back: the identifier read as an integer, the radius truncated. */
    static Region fromPlatformRegion(host::Location::CircularRegion const& region);

    void didUpdateLocation(host::Location::Fix const* fix) override;
    void didFail(int code, std::string const& description) override;
    void didEnterRegion(host::Location::CircularRegion const& region) override;
    void didExitRegion(host::Location::CircularRegion const& region) override;
    void monitoringDidFail(host::Location::CircularRegion const& region, std::string const& description) override;

    host::Location::Manager& platformManager() const { return *m_locManager; }

private:
    friend class LocationImpl;
    lang::Ptr<host::Location::Manager> m_locManager;
    GeoCoordinate m_coordinate;
    int m_status;
    LocationImpl* m_parent;
    int m_accuracyLevel;
    float m_distanceFilter;
};

/** The platform part of Location and its (borrowed) listeners. */
class LocationImpl : public lang::Object
{
public:
    LocationImpl();
    ~LocationImpl() override;

    void startUpdating() const;
    void stopUpdating() const;
    void setDistanceFilter(float metres) const;
    void setAccuracy(int level) const;
    GeoCoordinate currentLocation() const;

    void addListener(LocationListener* listener);
    void removeListener(LocationListener* listener);

    LocationManager& manager() const { return *m_manager; }

private:
    friend class LocationManager;
    lang::Ptr<LocationManager> m_manager;
    std::vector<LocationListener*> m_listeners;

    template <class F>
    void tellListeners(F const& tell);
};
} // namespace pf

#endif
