/*
 * Builds rectangles from their four edges, with left and top at zero when only two are given, and
 * compares them; edges are kept as passed, neither ordered nor clamped.
 */
#include <gr/Rect.h>

namespace gr
{
Rect::Rect() : m_left(0), m_top(0), m_right(0), m_bottom(0) {}

Rect::Rect(std::int32_t right, std::int32_t bottom) : m_left(0), m_top(0), m_right(right), m_bottom(bottom) {}

Rect::Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom)
{
}

bool Rect::operator==(Rect const& other) const
{
    return m_left == other.m_left && m_top == other.m_top && m_right == other.m_right && m_bottom == other.m_bottom;
}
} // namespace gr
