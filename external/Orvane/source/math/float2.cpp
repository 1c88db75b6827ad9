#include <math/float2.h>
#include <cfloat>

namespace math
{
float2 normalize0(float2 const& v)
{
    // hypot neither overflows for huge components nor underflows for tiny ones.
    float const len = std::hypot(v.x, v.y);
    if (len < FLT_MIN)
        return float2(0, 0);
    return v / len;
}
} // namespace math
