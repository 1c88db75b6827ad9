/*
 * Four-component float vector that treats w like the other components: arithmetic, negation,
 * comparison and the dot product include it. Code that keeps a point or direction in x, y and z
 * must account for what happens to w, for example by taking xyz() first.
 */
#ifndef MATH_FLOAT4_H
#define MATH_FLOAT4_H

#include <math/float3.h>

namespace math
{
class float4
{
public:
    float x;
    float y;
    float z;
    float w;

    float4() : x(0), y(0), z(0), w(0) {}
    float4(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}
    float4(float3 const& v, float w0) : x(v.x), y(v.y), z(v.z), w(w0) {}

    // Drops w without dividing by it: (2, 4, 6, 2) gives (2, 4, 6), not (1, 2, 3).
    float3 xyz() const { return float3(x, y, z); }
    /** True when no component is infinite or NaN. */
    bool finite() const;

    float4& operator+=(float4 const& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    float4& operator-=(float4 const& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    float4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    float4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

    float4 operator-() const { return float4(-x, -y, -z, -w); }
    float4 operator+(float4 const& o) const { return float4(x + o.x, y + o.y, z + o.z, w + o.w); }
    float4 operator-(float4 const& o) const { return float4(x - o.x, y - o.y, z - o.z, w - o.w); }
    float4 operator*(float s) const { return float4(x * s, y * s, z * s, w * s); }
    float4 operator/(float s) const { return float4(x / s, y / s, z / s, w / s); }

    bool operator==(float4 const& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    bool operator!=(float4 const& o) const { return !(*this == o); }
};

inline float4 operator*(float s, float4 const& v) { return v * s; }
// The w product counts too: (1, 0, 0, 1) and (0, 1, 0, 1) give 1, although their xyz parts give 0.
inline float dot(float4 const& a, float4 const& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
} // namespace math

#endif
