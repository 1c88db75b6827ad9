/*
 * Two-component float vector used by value: the compound operators change the object in place and
 * return it, the other operators build a new vector, and a default-built one is (0, 0).
 */
#ifndef MATH_FLOAT2_H
#define MATH_FLOAT2_H

#include <cmath>

namespace math
{
class float2
{
public:
    float x;
    float y;

    float2() : x(0), y(0) {}
    float2(float x0, float y0) : x(x0), y(y0) {}

    float2& operator+=(float2 const& o) { x += o.x; y += o.y; return *this; }
    float2& operator-=(float2 const& o) { x -= o.x; y -= o.y; return *this; }
    float2& operator*=(float s) { x *= s; y *= s; return *this; }
    // s is a copy, so v /= v.x divides both components by the old x: (2, 6) becomes (1, 3).
    float2& operator/=(float s) { x /= s; y /= s; return *this; }

    float2 operator-() const { return float2(-x, -y); }
    float2 operator+(float2 const& o) const { return float2(x + o.x, y + o.y); }
    float2 operator-(float2 const& o) const { return float2(x - o.x, y - o.y); }
    float2 operator*(float s) const { return float2(x * s, y * s); }
    float2 operator/(float s) const { return float2(x / s, y / s); }

    // Exact comparison without a tolerance: 0 equals -0, and a NaN component makes a vector
    // unequal even to itself.
    bool operator==(float2 const& o) const { return x == o.x && y == o.y; }
    bool operator!=(float2 const& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
};

inline float2 operator*(float s, float2 const& v) { return v * s; }
inline float dot(float2 const& a, float2 const& b) { return a.x * b.x + a.y * b.y; }

/** The vector scaled to length 1; the zero vector when its length is below FLT_MIN. */
float2 normalize0(float2 const& v);
} // namespace math

#endif
