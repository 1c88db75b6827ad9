/*
 * Passes acceleration samples to the delegate through a run loop task.
 */
#include <host/Accelerometer.h>

namespace host
{
Accelerometer::Accelerometer(RunLoop& loop) : m_interval(0), m_delegate(nullptr), m_tasks(&loop)
{
}

Accelerometer::~Accelerometer()
{
}

void Accelerometer::report(Sample const& sample)
{
    m_tasks.post([this, sample] {
        // Checked when the task runs, as the delegate may have changed since the report.
        if (m_delegate)
            m_delegate->didAccelerate(sample);
    });
}
} // namespace host
