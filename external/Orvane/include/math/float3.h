/*
 * Three-component float vector with the same pattern as float2: compound operators modify in
 * place, the others return new values, and the scalar-first product forwards to the member one so
 * that both orders agree.
 */
#ifndef MATH_FLOAT3_H
#define MATH_FLOAT3_H

#include <math/float2.h>

namespace math
{
class float3
{
public:
    float x;
    float y;
    float z;

    float3() : x(0), y(0), z(0) {}
    float3(float x0, float y0, float z0) : x(x0), y(y0), z(z0) {}
    // Adds a third component to a 2D vector: (1, 2) with z0 = 5 becomes (1, 2, 5).
    float3(float2 const& v, float z0) : x(v.x), y(v.y), z(z0) {}

    float3& operator+=(float3 const& o) { x += o.x; y += o.y; z += o.z; return *this; }
    float3& operator-=(float3 const& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    float3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    float3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    float3 operator-() const { return float3(-x, -y, -z); }
    float3 operator+(float3 const& o) const { return float3(x + o.x, y + o.y, z + o.z); }
    float3 operator-(float3 const& o) const { return float3(x - o.x, y - o.y, z - o.z); }
    float3 operator*(float s) const { return float3(x * s, y * s, z * s); }
    float3 operator/(float s) const { return float3(x / s, y / s, z / s); }

    bool operator==(float3 const& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(float3 const& o) const { return !(*this == o); }

    // (2, 3, 6) gives sqrt(4 + 9 + 36) = 7; the squares are summed first, so very large components
    // can reach infinity.
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float3 operator*(float s, float3 const& v) { return v * s; }
inline float dot(float3 const& a, float3 const& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
} // namespace math

#endif
