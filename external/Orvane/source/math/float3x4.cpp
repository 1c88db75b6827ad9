/*
 * Implements an affine transform stored as three rows of four. The fourth column is the
 * translation, and multiplication, point transform and inverse treat the absent fourth row as 0 0
 * 0 1. In a * b, b acts on a point first.
 */
#include <math/float3x4.h>
#include <lang/Assert.h>
#include <cfloat>

namespace math
{
float3x4::float3x4() : float3x4(0.f)
{
}

float3x4::float3x4(float diagonal)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? diagonal : 0.f;
}

float3x4 float3x4::operator*(float3x4 const& other) const
{
    float3x4 out;
    for (int r = 0; r < 3; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            // The implied last row of other contributes only to column 3, where it adds this
            // matrix's own translation.
            float sum = c == 3 ? m[r][3] : 0.f;
            for (int k = 0; k < 3; ++k)
                sum += m[r][k] * other.m[k][c];
            out.m[r][c] = sum;
        }
    }
    return out;
}

void float3x4::transform(float3 const& v, float3* v1) const
{
    // The components are written while v is still being read, so with one shared vector the new x
    // would spoil y and z.
    ORV_ASSERT(&v != v1);
    v1->x = m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3];
    v1->y = m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3];
    v1->z = m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3];
}

float3 float3x4::transform(float3 const& v) const
{
    float3 out;
    transform(v, &out);
    return out;
}

float float3x4::determinant3() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

float3x4 float3x4::inverse() const
{
    float const det = determinant3();
    float3x4 inv;
    // The negated form also catches a NaN determinant. A matrix that cannot be inverted gives all
    // zeros, not the identity.
    if (!(det > FLT_MIN || det < -FLT_MIN))
        return inv;
    float const s = 1.f / det;
    // The adjugate (transposed cofactors) divided by the determinant.
    inv.m[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * s;
    inv.m[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * s;
    inv.m[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * s;
    inv.m[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * s;
    inv.m[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * s;
    inv.m[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * s;
    inv.m[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * s;
    inv.m[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * s;
    inv.m[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * s;
    // Needs the finished 3x3 part, as the new translation is the old one turned by it and negated:
    // for a pure shift by (2, 0, 0) it is (-2, 0, 0).
    for (int r = 0; r < 3; ++r)
        inv.m[r][3] = -(inv.m[r][0] * m[0][3] + inv.m[r][1] * m[1][3] + inv.m[r][2] * m[2][3]);
    return inv;
}

bool float3x4::operator==(float3x4 const& other) const
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c])
                return false;
    return true;
}
} // namespace math
