#ifndef HOST_ACCELEROMETER_H
#define HOST_ACCELEROMETER_H

#include <host/RunLoop.h>
#include <host/detail/PostedTasks.h>
#include <lang/Object.h>

namespace host
{
/**
 * The shared accelerometer. The desktop has no sensor: samples are reported to it (by tests or
 * scripted input) and reach the delegate through the run loop.
 */
class Accelerometer : public lang::Object
{
public:
    struct Sample
    {
        double x;
        double y;
        double z;
    };

    class Delegate
    {
    public:
        virtual void didAccelerate(Sample const& sample) = 0;

    protected:
        ~Delegate() {}
    };

    explicit Accelerometer(RunLoop& loop);
    ~Accelerometer() override;

    /** Seconds between samples, as asked; the reported samples come when they come. */
    void setUpdateInterval(double seconds) { m_interval = seconds; }
    double updateInterval() const { return m_interval; }
    /** Borrowed; null stops delivery, samples already queued included. */
    void setDelegate(Delegate* delegate) { m_delegate = delegate; }
    Delegate* delegate() const { return m_delegate; }

    /** A sample from the sensor, delivered to the delegate that is set when it arrives. */
    void report(Sample const& sample);

private:
    double m_interval;
    Delegate* m_delegate;
    detail::PostedTasks m_tasks;
};
} // namespace host

#endif
