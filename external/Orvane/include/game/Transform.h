#ifndef GAME_TRANSFORM_H
#define GAME_TRANSFORM_H

#include <math/float2.h>
#include <math/float3.h>
#include <math/float3x4.h>
#include <cstdint>

namespace game
{
/**
 * A 3 by 4 matrix and a flag. Flag 0 is a 2D transform: only m00, m01, m03 (the x row) and
 * m10, m11, m13 (the y row) count and the rest reads as the identity's. Any other flag is a
 * 3D transform in which all twelve numbers count.
 */
class Transform
{
public:
    enum : std::uint32_t
    {
        FLAG_2D = 0,
        FLAG_3D = 1,
    };

    /** The identity, 2D. */
    Transform();
    Transform(math::float3x4 const& matrix, std::uint32_t flags);

    math::float3x4 const& matrix() const { return m_matrix; }
    math::float3x4& matrix() { return m_matrix; }
    void setMatrix(math::float3x4 const& matrix) { m_matrix = matrix; }
    std::uint32_t flags() const { return m_flags; }
    void setFlags(std::uint32_t flags) { m_flags = flags; }
    bool is3D() const { return m_flags != FLAG_2D; }

    /**
     * The transform that applies other first and this one second. It is 2D whenever other
     * is, dropping this transform's third row and column.
     */
    Transform transform(Transform const& other) const;

    /** The inverse; a singular 2D transform is a fatal assertion. */
    Transform inverse() const;

    /** The point (x, y, 0) mapped; a 2D transform gives z 0. */
    math::float3 transformPoint(math::float2 const& point) const;

    /** Equal flags and all twelve numbers equal. */
    bool operator==(Transform const& other) const;
    bool operator!=(Transform const& other) const { return !(*this == other); }

private:
    math::float3x4 m_matrix;
    std::uint32_t m_flags;
};
} // namespace game

#endif
