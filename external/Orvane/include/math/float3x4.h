#ifndef MATH_FLOAT3X4_H
#define MATH_FLOAT3X4_H

#include <math/float3.h>

namespace math
{
/**
 * Affine transform of column vectors, 3 rows of 4 floats: the left 3x3 block rotates and
 * scales, the last column translates; the implied fourth row is (0, 0, 0, 1).
 */
class float3x4
{
public:
    float m[3][4];

    /** All zero. */
    float3x4();
    /** diagonal on the block's diagonal, zero elsewhere (1 gives the identity). */
    explicit float3x4(float diagonal);

    /** (A * B) v = A (B v). */
    float3x4 operator*(float3x4 const& other) const;

    /** v1 = block * v + translation; v and v1 must be different objects. */
    void transform(float3 const& v, float3* v1) const;
    float3 transform(float3 const& v) const;

    float determinant3() const;
    /** The inverse transform; all zero when the block is singular (|det| <= FLT_MIN). */
    float3x4 inverse() const;

    bool operator==(float3x4 const& other) const;
    bool operator!=(float3x4 const& other) const { return !(*this == other); }
};
} // namespace math

#endif
