/*
 * Feeds positions, failures and region crossings into the platform's location service and checks
 * what the facade stores and tells its listener. Reports are queued and arrive when the loop runs,
 * passing through the manager, which keeps the current position and a status, to the listener.
 * Position reports count only between startUpdating and stopUpdating, and the distance filter can
 * hold them back further. The tests reach through the facade to the platform's own manager to see
 * which accuracy and filter were really set.
 */
#include "PlatformFixture.h"
#include <pf/Location.h>
#include <pf/LocationImpl.h>

using pf::GeoCoordinate;
using pf::LocationManager;

namespace
{
class Listener : public pf::LocationListener
{
public:
    std::vector<std::string> m_log;
    void permissionDenied() override { m_log.push_back("denied"); }
    void locationChanged(GeoCoordinate const& c) override
    {
        m_log.push_back("changed " + std::to_string(c.latitude) + "," + std::to_string(c.longitude));
    }
    void regionEntered(pf::Region const& r) override { m_log.push_back("entered " + std::to_string(r.id)); }
    void regionExited(pf::Region const& r) override { m_log.push_back("exited " + std::to_string(r.id)); }
};

class LocationFixture : public PlatformFixture
{
protected:
    Listener m_listener;

    lang::Ptr<pf::Location> location()
    {
        platform();
        lang::Ptr<pf::Location> l = new pf::Location;
        l->impl().addListener(&m_listener);
        return l;
    }
    host::Location::Manager& platformManager(pf::Location const& l) { return l.impl().manager().platformManager(); }
    void report(double latitude, double longitude)
    {
        // Reporting only queues the position; the listener and the current location change once
        // the loop has run.
        platform().location().reportPosition(host::Location::Fix{latitude, longitude});
        loop().run();
    }
};

TEST_F(LocationFixture, StartsAtHundredMetresWithTheKnownPositionOrNone)
{
    lang::Ptr<pf::Location> l = location();
    // 1000 lies outside the range of latitude and longitude, so this value for \"no position\"
    // cannot be confused with a real place.
    EXPECT_EQ(l->currentLocation(), GeoCoordinate({1000.0, 1000.0}));
    EXPECT_EQ(l->currentLocation(), pf::Location::emptyGeoCoordinate());
    EXPECT_EQ(platformManager(*l).desiredAccuracy(), 100);
    EXPECT_EQ(platformManager(*l).distanceFilter(), 100);
    EXPECT_EQ(l->impl().manager().getStatus(), 0);

    platform().location().setLastKnown(host::Location::Fix{48.2, 16.4});
    // The last known position is picked up at construction, so a new object is needed to see it.
    EXPECT_EQ(lang::Ptr<pf::Location>(new pf::Location)->currentLocation(), GeoCoordinate({48.2, 16.4}));
}

TEST_F(LocationFixture, SupportFollowsTheLocationServices)
{
    EXPECT_FALSE(pf::Location::isSupported());
    platform().location().setServicesEnabled(true);
    EXPECT_TRUE(pf::Location::isSupported());
}

TEST_F(LocationFixture, AccuracyLevels)
{
    // Levels outside 0 to 2 fall back to 100 m, the value that is also set at the start.
    struct Case
    {
        int level;
        double metres;
    } const cases[] = {{0, 1000}, {1, 100}, {2, host::Location::ACCURACY_BEST}, {7, 100}, {-1, 100}};
    lang::Ptr<pf::Location> l = location();
    for (Case const& c : cases)
    {
        // Starting each row from the low accuracy makes a level that is silently ignored visible,
        // since the previous row's value cannot remain.
        l->setAccuracy(pf::Location::ACCURACY_LOW);
        l->setAccuracy(static_cast<pf::Location::AccuracyLevel>(c.level));
        EXPECT_EQ(platformManager(*l).desiredAccuracy(), c.metres) << "level " << c.level;
    }
}

TEST_F(LocationFixture, DistanceFilter)
{
    // A filter below 1 m, including zero and negative values, turns filtering off; from 1 m upward
    // the value is passed on as it is.
    struct Case
    {
        float metres;
        double platformValue;
    } const cases[] = {{0.5f, host::Location::DISTANCE_FILTER_NONE}, {0, host::Location::DISTANCE_FILTER_NONE},
                       {-3, host::Location::DISTANCE_FILTER_NONE}, {1, 1}, {50, 50}};
    lang::Ptr<pf::Location> l = location();
    for (Case const& c : cases)
    {
        l->setDistanceFilter(c.metres);
        EXPECT_EQ(platformManager(*l).distanceFilter(), c.platformValue) << c.metres;
    }

    // About 11 m and 56 m north of the start.
    l->setDistanceFilter(50);
    l->startUpdating();
    // The first position is told without regard to the filter, since there is no earlier one to
    // measure from.
    report(0, 0);
    report(0.0001, 0);
    // The distance counts from the last position told, not the last received. This one is about 56
    // m from the start but only some 45 m from the dropped one, which would be too little for the
    // filter of 50 m.
    report(0.0005, 0);
    EXPECT_EQ(m_listener.m_log, (std::vector<std::string>{"changed 0.000000,0.000000", "changed 0.000500,0.000000"}));

    m_listener.m_log.clear();
    l->setDistanceFilter(0.5f);
    // Only about a centimetre from the last position, yet it is told because the filter is off.
    report(0.0005001, 0);
    EXPECT_EQ(m_listener.m_log.size(), 1u) << "every change";
}

TEST_F(LocationFixture, PositionsArriveOnlyWhileUpdating)
{
    lang::Ptr<pf::Location> l = location();
    // With the filter off, a missing report can only be due to updates being stopped.
    l->setDistanceFilter(0);
    report(1, 2);
    EXPECT_EQ(l->currentLocation(), pf::Location::emptyGeoCoordinate());
    l->startUpdating();
    report(1, 2);
    EXPECT_EQ(l->currentLocation(), GeoCoordinate({1, 2}));
    EXPECT_EQ(l->impl().manager().getStatus(), 1);
    l->stopUpdating();
    // Stopping resets the status to 0, but the last position is kept for later calls.
    EXPECT_EQ(l->impl().manager().getStatus(), 0);
    report(3, 4);
    EXPECT_EQ(l->currentLocation(), GeoCoordinate({1, 2}));
    EXPECT_EQ(m_listener.m_log.size(), 1u);
}

TEST_F(LocationFixture, AnUpdateWithoutAPositionKeepsTheLastOne)
{
    lang::Ptr<pf::Location> l = location();
    l->startUpdating();
    platform().location().reportMissingPosition();
    loop().run();
    EXPECT_EQ(l->currentLocation(), pf::Location::emptyGeoCoordinate());
    // The status stays 0 while updates run without a position; it becomes 1 only when one arrives.
    EXPECT_EQ(l->impl().manager().getStatus(), 0);
    report(10, 20);
    platform().location().reportMissingPosition();
    loop().run();
    EXPECT_EQ(l->currentLocation(), GeoCoordinate({10, 20}));
    EXPECT_EQ(m_listener.m_log.size(), 1u);
}

TEST_F(LocationFixture, FailuresStopUpdatesOnlyWhenAccessIsDenied)
{
    lang::Ptr<pf::Location> l = location();
    l->setDistanceFilter(0);
    l->startUpdating();
    report(1, 1);
    platform().location().reportFailure(host::Location::ERROR_LOCATION_UNKNOWN, "no fix yet");
    loop().run();
    // An unknown position clears the status but leaves updates running, so the next position
    // brings it back to 1. The listener is not told of this failure.
    EXPECT_EQ(l->impl().manager().getStatus(), 0);
    EXPECT_TRUE(platformManager(*l).isUpdating());
    report(2, 2);
    EXPECT_EQ(l->impl().manager().getStatus(), 1);

    platform().location().reportFailure(host::Location::ERROR_DENIED, "denied by the user");
    loop().run();
    // Denied access stops the updates, and the listener hears of it. The last position is still
    // available afterwards.
    EXPECT_FALSE(platformManager(*l).isUpdating());
    EXPECT_EQ(l->impl().manager().getStatus(), 0);
    EXPECT_EQ(l->currentLocation(), GeoCoordinate({2, 2}));
    EXPECT_EQ(m_listener.m_log, (std::vector<std::string>{"changed 1.000000,1.000000", "changed 2.000000,2.000000", "denied"}));
}

TEST_F(LocationFixture, RegionIdsAreWrittenAndReadAsIntegers)
{
    struct Case
    {
        pf::Region region;
        char const* identifier;
    } const cases[] = {{{42, {1, 2}, 150}, "42"}, {{-7, {0, 0}, 0}, "-7"}, {{2147483647, {0, 0}, 1}, "2147483647"}};
    for (Case const& c : cases)
    {
        host::Location::CircularRegion const platformRegion = LocationManager::toPlatformRegion(c.region);
        EXPECT_EQ(platformRegion.identifier, c.identifier);
        EXPECT_EQ(platformRegion.radius, c.region.radius);
        pf::Region const back = LocationManager::fromPlatformRegion(platformRegion);
        EXPECT_EQ(back.id, c.region.id) << c.identifier;
        EXPECT_EQ(back.center, c.region.center);
        EXPECT_EQ(back.radius, c.region.radius);
    }
    // An identifier is read as its leading integer after spaces: \"12abc\" gives 12 and \"abc\"
    // gives 0. Numbers too large are held at the limit of int, and a radius loses its fraction, so
    // 99.9 becomes 99 and -0.5 becomes 0.
    struct Read
    {
        char const* identifier;
        double radius;
        int id;
        int intRadius;
    } const reads[] = {{"12abc", 99.9, 12, 99}, {"abc", 10, 0, 10}, {" 5", 1e12, 5, 2147483647}, {"-99999999999", -0.5, -2147483647 - 1, 0}};
    for (Read const& r : reads)
    {
        pf::Region const region = LocationManager::fromPlatformRegion({r.identifier, {0, 0}, r.radius});
        EXPECT_EQ(region.id, r.id) << r.identifier;
        EXPECT_EQ(region.radius, r.intRadius) << r.radius;
    }
}

TEST_F(LocationFixture, MonitoredRegionsReportCrossings)
{
    lang::Ptr<pf::Location> l = location();
    LocationManager& manager = l->impl().manager();
    manager.startMonitoringForRegions({{1, {48.2, 16.4}, 200}, {2, {0, 0}, 50}});
    EXPECT_EQ(manager.numOfMonitoredRegions(), 2);
    platform().location().reportRegion("1", true);
    // Region 3 is not monitored, so this crossing must leave no entry in the log.
    platform().location().reportRegion("3", true);
    platform().location().reportRegion("2", false);
    // A monitoring failure has no listener call either, so the log holds just the two crossings.
    platform().location().reportMonitoringFailure("2", "too many regions");
    loop().run();
    EXPECT_EQ(m_listener.m_log, (std::vector<std::string>{"entered 1", "exited 2"}));
    manager.stopMonitoringAllRegions();
    EXPECT_EQ(manager.numOfMonitoredRegions(), 0);
}

TEST_F(LocationFixture, AReportForALocationDestroyedMeanwhileGoesNowhere)
{
    lang::Ptr<pf::Location> l = location();
    l->startUpdating();
    platform().location().reportPosition(host::Location::Fix{1, 1});
    // The position is already queued when the facade is destroyed, so its delivery must find no
    // receiver instead of using the old object.
    l = nullptr;
    loop().run();
    EXPECT_TRUE(m_listener.m_log.empty());
}
} // namespace
