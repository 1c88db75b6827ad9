#ifndef MATH_FLOAT4X4_H
#define MATH_FLOAT4X4_H

#include <math/float4.h>

namespace math
{
/** 4x4 matrix, row-major, applied to column vectors (v' = M v). */
class float4x4
{
public:
    float m[4][4];

    /** All zero. */
    float4x4();
    /** diagonal on the diagonal, zero elsewhere (1 gives the identity). */
    explicit float4x4(float diagonal);

    float4x4 operator*(float4x4 const& other) const;
    float4x4 transpose() const;

    /** v1 = M v; v and v1 must be different objects. */
    void transform(float4 const& v, float4* v1) const;
    float4 transform(float4 const& v) const;

    /**
     * Overwrites the matrix with a perspective projection: depth 0 at front, depth = w at
     * back, w = z. When back - front is not above FLT_MIN the matrix becomes the identity.
     * @param fov Field of view in radians.
     * @param k Scale of the vertical axis relative to the horizontal one.
     */
    void setPerspectiveProjection(float fov, float front, float back, float k);

    bool operator==(float4x4 const& other) const;
    bool operator!=(float4x4 const& other) const { return !(*this == other); }
};
} // namespace math

#endif
