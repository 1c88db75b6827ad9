#ifndef HOST_LOCATION_H
#define HOST_LOCATION_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <map>
#include <string>
#include <vector>

namespace host
{
/**
 * The location service. The desktop has no receiver: positions, failures and region
 * crossings are reported to it (by tests or scripted input) and reach every manager whose
 * updates or monitoring are on, through the run loop.
 */
class Location : public lang::Object
{
public:
    /** Accuracy and filter values with a meaning of their own, as the platform has them. */
    static double const ACCURACY_BEST;
    static double const DISTANCE_FILTER_NONE;
    /** Failure codes. */
    enum Error
    {
        ERROR_LOCATION_UNKNOWN = 0,
        ERROR_DENIED = 1,
    };

    struct Fix
    {
        double latitude;
        double longitude;
    };

    struct CircularRegion
    {
        std::string identifier;
        Fix center;
        double radius;
    };

    class Delegate
    {
    public:
        virtual ~Delegate() {}
        /** A new position; null for an update that carries none. */
        virtual void didUpdateLocation(Fix const* fix) = 0;
        virtual void didFail(int code, std::string const& description) = 0;
        virtual void didEnterRegion(CircularRegion const& region) = 0;
        virtual void didExitRegion(CircularRegion const& region) = 0;
        virtual void monitoringDidFail(CircularRegion const& region, std::string const& description) = 0;
    };

    class Manager : public lang::Object
    {
    public:
        ~Manager() override;

        void setDelegate(Delegate* delegate) { m_delegate = delegate; }
        /** Metres, or ACCURACY_BEST. */
        void setDesiredAccuracy(double metres) { m_accuracy = metres; }
        double desiredAccuracy() const { return m_accuracy; }
        /** Metres, or DISTANCE_FILTER_NONE: every change is reported. */
        void setDistanceFilter(double metres) { m_distanceFilter = metres; }
        double distanceFilter() const { return m_distanceFilter; }

        void startUpdatingLocation() { m_updating = true; }
        void stopUpdatingLocation() { m_updating = false; }
        bool isUpdating() const { return m_updating; }

        /** The latest position the service knows; false when it knows none. */
        bool location(Fix& fix) const;

        void startMonitoring(CircularRegion const& region, double accuracy);
        void stopMonitoring(std::string const& identifier);
        std::vector<CircularRegion> monitoredRegions() const;

    private:
        friend class Location;
        lang::Ptr<Location> m_service;
        int m_id;
        Delegate* m_delegate;
        double m_accuracy;
        double m_distanceFilter;
        bool m_updating;
        bool m_delivered;
        Fix m_lastDelivered;
        std::vector<CircularRegion> m_regions;

        Manager(Location* service, int id);
    };

    Location(RunLoop& loop, bool servicesEnabled);
    ~Location() override;

    bool servicesEnabled() const { return m_enabled; }
    void setServicesEnabled(bool enabled) { m_enabled = enabled; }

    /** A new manager with the platform's defaults (best accuracy, no filter, no delegate). */
    Manager* createManager();

    /** What the service knows before any report (the last position of an earlier run). */
    void setLastKnown(Fix const& fix);

    /** A new position; each updating manager gets it unless it is within its distance filter. */
    void reportPosition(Fix const& fix);
    /** An update without a position, as the platform sometimes sends. */
    void reportMissingPosition();
    /** A failure for every updating manager. */
    void reportFailure(int code, std::string const& description);
    /** A crossing of the region with this identifier, for every manager monitoring it. */
    void reportRegion(std::string const& identifier, bool entered);
    void reportMonitoringFailure(std::string const& identifier, std::string const& description);

    /** Great-circle distance in metres. */
    static double distance(Fix const& a, Fix const& b);

private:
    bool m_enabled;
    bool m_known;
    Fix m_lastKnown;
    std::map<int, Manager*> m_managers;
    int m_lastManager;
    detail::PostedTasks m_tasks;

    template <class F>
    void toManagers(F const& deliver);
};
} // namespace host

#endif
