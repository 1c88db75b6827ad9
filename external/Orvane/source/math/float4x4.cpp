/*
 * Implements a general 4x4 matrix applied to column vectors, so in a * b the right-hand matrix
 * acts first. The transforms return w as computed and leave the division by it to the caller.
 */
#include <math/float4x4.h>
#include <lang/Assert.h>
#include <cfloat>
#include <cmath>

namespace math
{
float4x4::float4x4() : float4x4(0.f)
{
}

float4x4::float4x4(float diagonal)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? diagonal : 0.f;
}

float4x4 float4x4::operator*(float4x4 const& other) const
{
    float4x4 out;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0.f;
            for (int k = 0; k < 4; ++k)
                sum += m[r][k] * other.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

float4x4 float4x4::transpose() const
{
    float4x4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[c][r] = m[r][c];
    return out;
}

void float4x4::transform(float4 const& v, float4* v1) const
{
    // Each output component needs the whole input, so writing into v itself would feed the new x
    // into y, z and w.
    ORV_ASSERT(&v != v1);
    v1->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3] * v.w;
    v1->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3] * v.w;
    v1->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3] * v.w;
    v1->w = m[3][0] * v.x + m[3][1] * v.y + m[3][2] * v.z + m[3][3] * v.w;
}

float4 float4x4::transform(float4 const& v) const
{
    float4 out;
    transform(v, &out);
    return out;
}

void float4x4::setPerspectiveProjection(float fov, float front, float back, float k)
{
    *this = float4x4(0.f);
    // Negated so that a NaN plane ends here too; planes that are equal or reversed leave the
    // identity and avoid the division below.
    if (!((back - front) > FLT_MIN))
    {
        *this = float4x4(1.f);
        return;
    }
    m[0][0] = std::fabs(1.f / std::tan(fov * .5f));
    // Equal to 2 front / ((2 front / m00) / k), without the 0/0 at a front plane of 0.
    m[1][1] = m[0][0] * k;
    // After division by w, depth runs from 0 at front to 1 at back. With front 1 and back 3 the
    // two entries are 1.5 and -1.5, so z = 3 gives (4.5 - 1.5) / 3 = 1.
    m[2][2] = back / (back - front);
    m[2][3] = -m[2][2] * front;
    // Copies z into w, which makes the later division shrink distant points.
    m[3][2] = 1.f;
}

bool float4x4::operator==(float4x4 const& other) const
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}
} // namespace math
