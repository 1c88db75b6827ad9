/*
 * Keeps the latest accelerometer sample, with its axes remapped for the screen orientation, and a
 * smoothed copy, both in static members.
 */
#include <pf/AccelerometerImpl.h>

namespace pf
{
math::float3 AccelerometerImpl::sm_data;
math::float3 AccelerometerImpl::sm_dataSmoothed;

void AccelerometerImpl::setData(math::float3 const& sample, gr::Context::OrientationType orientation)
{
    float const x = sample.x, y = sample.y, z = sample.z;
    switch (orientation)
    {
    case gr::Context::ORIENTATION_PORTRAIT: sm_data = math::float3(x, y, -z); break;
    case gr::Context::ORIENTATION_LANDSCAPE_RIGHT: sm_data = math::float3(-y, x, -z); break;
    case gr::Context::ORIENTATION_UPSIDE_DOWN: sm_data = math::float3(x, -y, -z); break;
    case gr::Context::ORIENTATION_LANDSCAPE_LEFT: sm_data = math::float3(y, x, -z); break;
    default: break;
    }
    // Each sample contributes a fifth: after a jump from 0 to 1 the smoothed value goes 0.2, 0.36,
    // 0.488.
    sm_dataSmoothed = sm_data * 0.2f + sm_dataSmoothed * 0.8f;
}
} // namespace pf
