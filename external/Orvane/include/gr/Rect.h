#ifndef GR_RECT_H
#define GR_RECT_H

#include <cstdint>

namespace gr
{
/** An integer rectangle by its edges; right and bottom lie just outside it. */
class Rect
{
public:
    /** All edges 0. */
    Rect();
    /** (0, 0, right, bottom). */
    Rect(std::int32_t right, std::int32_t bottom);
    Rect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);

    void setLeft(std::int32_t left) { m_left = left; }
    void setTop(std::int32_t top) { m_top = top; }
    void setRight(std::int32_t right) { m_right = right; }
    void setBottom(std::int32_t bottom) { m_bottom = bottom; }

    std::int32_t left() const { return m_left; }
    std::int32_t top() const { return m_top; }
    std::int32_t right() const { return m_right; }
    std::int32_t bottom() const { return m_bottom; }
    // Computed wide so that extreme edges wrap instead of overflowing.
    std::int32_t width() const { return static_cast<std::int32_t>(std::int64_t(m_right) - m_left); }
    std::int32_t height() const { return static_cast<std::int32_t>(std::int64_t(m_bottom) - m_top); }

    bool operator==(Rect const& other) const;
    bool operator!=(Rect const& other) const { return !(*this == other); }

private:
    std::int32_t m_left;
    std::int32_t m_top;
    std::int32_t m_right;
    std::int32_t m_bottom;
};
} // namespace gr

#endif
