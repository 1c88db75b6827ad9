#ifndef GAME_ANCHOR_H
#define GAME_ANCHOR_H

#include <cstdint>

namespace game
{
/** Which point of a sprite, composite or text lands on the position it is drawn at. */
class Anchor
{
public:
    enum Vertical : std::int32_t
    {
        TOP = 0,
        VCENTER = 1,
        BOTTOM = 2,
        /** The pivot's row; for text, the baseline. */
        BASELINE = 3,
        VPIVOT = 4,
    };

    enum Horizontal : std::int32_t
    {
        LEFT = 0,
        HCENTER = 1,
        RIGHT = 2,
        HPIVOT = 3,
    };

    /** TOP, LEFT. */
    Anchor() : m_vertical(TOP), m_horizontal(LEFT) {}
    Anchor(Vertical vertical, Horizontal horizontal) : m_vertical(vertical), m_horizontal(horizontal) {}

    Vertical vertical() const { return m_vertical; }
    Horizontal horizontal() const { return m_horizontal; }
    void setVertical(Vertical vertical) { m_vertical = vertical; }
    void setHorizontal(Horizontal horizontal) { m_horizontal = horizontal; }

    /**
     * Sets the half that one keyword ("TOP", "VCENTER", "BOTTOM", "BASELINE", "VPIVOT",
     * "LEFT", "HCENTER", "RIGHT" or "HPIVOT", case-sensitive) names; null or empty changes nothing.
     * @exception lang::Exception "Invalid anchor: {0}" for any other text.
     */
    void fromString(char const* keyword);

    bool operator==(Anchor const& other) const
    {
        return m_vertical == other.m_vertical && m_horizontal == other.m_horizontal;
    }
    bool operator!=(Anchor const& other) const { return !(*this == other); }

private:
    Vertical m_vertical;
    Horizontal m_horizontal;
};
} // namespace game

#endif
