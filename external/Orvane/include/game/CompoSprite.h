#ifndef GAME_COMPOSPRITE_H
#define GAME_COMPOSPRITE_H

#include <game/Anchor.h>
#include <lang/Object.h>
#include <string>
#include <vector>

namespace gr
{
class Context;
}

namespace game
{
class Sprite;

/**
 * Sheet sprites arranged under one name: each part's pivot sits at its offset from the
 * composite's origin. The parts are not held; their sheets must stay loaded.
 */
class CompoSprite : public lang::Object
{
public:
    struct Entry
    {
        std::string name;
        Sprite* sprite;
        float x;
        float y;
    };

    /** No parts; its bounds are all 0. */
    CompoSprite();

    /** Appends a part and recomputes the bounds. */
    void addSprite(std::string const& name, float x, float y, Sprite* sprite);

    /**
     * Draws the parts in order with the point the anchor names at (x, y); the pivot anchors
     * name the origin. Under a rotated 2D render state each offset turns with it and each part
     * turns about its own pivot.
     */
    void draw(gr::Context* context, float x, float y, Anchor const& anchor) const;

    /** No range check. */
    Entry const& getSpriteEntry(int index) const { return m_entries[static_cast<std::size_t>(index)]; }
    int getSpriteCount() const { return static_cast<int>(m_entries.size()); }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    /** The origin's distance from the left and top edges of the bounds. */
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }

private:
    std::vector<Entry> m_entries;
    int m_width;
    int m_height;
    int m_pivotX;
    int m_pivotY;

    void calculateBounds();
};
} // namespace game

#endif
