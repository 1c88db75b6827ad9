#include <host/Accelerometer.h>
#include <algorithm>
#include <memory>

namespace host
{
Accelerometer::Accelerometer(RunLoop& loop) : m_loop(&loop), m_interval(0), m_delegate(nullptr)
{
}

Accelerometer::~Accelerometer()
{
    for (RunLoop::TaskId task : m_pending)
        m_loop->cancel(task);
}

void Accelerometer::report(Sample const& sample)
{
    std::shared_ptr<RunLoop::TaskId> const self = std::make_shared<RunLoop::TaskId>(0);
    *self = m_loop->post([this, sample, self] {
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), *self), m_pending.end());
        if (m_delegate)
            m_delegate->didAccelerate(sample);
    });
    m_pending.push_back(*self);
}
} // namespace host
