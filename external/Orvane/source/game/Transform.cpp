#include <game/Transform.h>
#include <lang/Assert.h>
#include <cfloat>

namespace game
{
Transform::Transform() : m_matrix(1.f), m_flags(FLAG_2D)
{
}

Transform::Transform(math::float3x4 const& matrix, std::uint32_t flags) : m_matrix(matrix), m_flags(flags)
{
}

Transform Transform::transform(Transform const& other) const
{
    float const(&a)[3][4] = m_matrix.m;
    float const(&b)[3][4] = other.m_matrix.m;
    if (other.is3D() && is3D())
        return Transform(m_matrix * other.m_matrix, FLAG_3D);

    math::float3x4 r(1.f);
    if (other.is3D())
    {
        // This 2D transform as a 3D one with identity outside its six numbers.
        for (int j = 0; j < 3; ++j)
        {
            r.m[0][j] = a[0][0] * b[0][j] + a[0][1] * b[1][j];
            r.m[1][j] = a[1][0] * b[0][j] + a[1][1] * b[1][j];
            r.m[2][j] = b[2][j];
        }
        r.m[0][3] = a[0][0] * b[0][3] + a[0][1] * b[1][3] + a[0][3];
        r.m[1][3] = a[1][0] * b[0][3] + a[1][1] * b[1][3] + a[1][3];
        r.m[2][3] = b[2][3];
        return Transform(r, FLAG_3D);
    }

    r.m[0][0] = a[0][0] * b[0][0] + a[0][1] * b[1][0];
    r.m[0][1] = a[0][0] * b[0][1] + a[0][1] * b[1][1];
    r.m[0][3] = a[0][0] * b[0][3] + a[0][1] * b[1][3] + a[0][3];
    r.m[1][0] = a[1][0] * b[0][0] + a[1][1] * b[1][0];
    r.m[1][1] = a[1][0] * b[0][1] + a[1][1] * b[1][1];
    r.m[1][3] = a[1][0] * b[0][3] + a[1][1] * b[1][3] + a[1][3];
    return Transform(r, FLAG_2D);
}

Transform Transform::inverse() const
{
    if (is3D())
        return Transform(m_matrix.inverse(), FLAG_3D);

    float const(&m)[3][4] = m_matrix.m;
    float const det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    ORV_ASSERT(det > FLT_MIN || det < -FLT_MIN);
    float const k = 1.f / det;
    math::float3x4 r = m_matrix;
    r.m[0][0] = m[1][1] * k;
    r.m[0][1] = -m[0][1] * k;
    r.m[1][0] = -m[1][0] * k;
    r.m[1][1] = m[0][0] * k;
    r.m[0][3] = -(m[0][3] * r.m[0][0] + m[1][3] * r.m[0][1]);
    r.m[1][3] = -(m[0][3] * r.m[1][0] + m[1][3] * r.m[1][1]);
    return Transform(r, FLAG_2D);
}

math::float3 Transform::transformPoint(math::float2 const& point) const
{
    if (is3D())
        return m_matrix.transform(math::float3(point, 0.f));
    float const(&m)[3][4] = m_matrix.m;
    return math::float3(m[0][0] * point.x + m[0][1] * point.y + m[0][3], m[1][0] * point.x + m[1][1] * point.y + m[1][3],
                        0.f);
}

bool Transform::operator==(Transform const& other) const
{
    return m_flags == other.m_flags && m_matrix == other.m_matrix;
}
} // namespace game
