#include <math/float4.h>
#include <cfloat>

namespace math
{
namespace
{
// NaN fails both comparisons.
bool inRange(float f)
{
    return f >= -FLT_MAX && f <= FLT_MAX;
}
} // namespace

bool float4::finite() const
{
    return inRange(x) && inRange(y) && inRange(z) && inRange(w);
}
} // namespace math
