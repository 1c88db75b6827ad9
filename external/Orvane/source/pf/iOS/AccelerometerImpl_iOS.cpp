#include <pf/AccelerometerImpl.h>

namespace pf
{
math::float3 AccelerometerImpl::sm_data;
math::float3 AccelerometerImpl::sm_dataSmoothed;

void AccelerometerImpl::setData(math::float3 const& sample, int orientation)
{
    float const x = sample.x, y = sample.y, z = sample.z;
    switch (orientation)
    {
    case 0: sm_data = math::float3(x, y, -z); break;
    case 1: sm_data = math::float3(-y, x, -z); break;
    case 2: sm_data = math::float3(x, -y, -z); break;
    case 3: sm_data = math::float3(y, x, -z); break;
    default: break;
    }
    sm_dataSmoothed = sm_data * 0.2f + sm_dataSmoothed * 0.8f;
}
} // namespace pf
