#ifndef GAME_SPRITE_H
#define GAME_SPRITE_H

#include <game/Anchor.h>
#include <lang/Object.h>
#include <math/float2.h>
#include <math/float4.h>
#include <cstdint>
#include <string>

namespace gr
{
class Context;
class Shader;
} // namespace gr

namespace game
{
class SpriteSheet;
class Transform;

/**
 * A named rectangle of a sheet's image with a pivot, drawn through the image. The sheet
 * holds its sprites; a sprite and every plain pointer to it are valid while the sheet lives.
 */
class Sprite : public lang::Object
{
public:
    /**
     * Computes the texture coordinates of the rectangle from the size of the sheet image's
     * texture; without a texture they stay 0.
     */
    Sprite(SpriteSheet* sheet, std::string const& name, int x, int y, int width, int height, int pivotX,
           int pivotY);

    SpriteSheet* getSheet() const { return m_sheet; }
    std::string const& getName() const { return m_name; }
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    int getPivotX() const { return m_pivotX; }
    int getPivotY() const { return m_pivotY; }
    int getPositionInSheetX() const { return m_x; }
    int getPositionInSheetY() const { return m_y; }
    /** Top-left, top-right, bottom-left, bottom-right. */
    math::float2 const* getTextureCoordinates() const { return m_texcoords; }

    /** At its own size, with the point the anchor names at (x, y). */
    void draw(gr::Context* context, float x, float y, Anchor const& anchor) const;
    /** Stretched to w by h; the anchor still moves it by its own size. */
    void draw(gr::Context* context, float x, float y, float w, float h, Anchor const& anchor) const;
    /** The next draw without colours. */
    void draw(gr::Context* context, Transform const& transform, math::float2 const* corners,
              gr::Shader* shader) const;
    /**
     * The image mapped onto the four corners (top-left, top-right, bottom-left, bottom-right)
     * after the transform, with four corner colours or null; a null shader is the backend's own.
     */
    void draw(gr::Context* context, Transform const& transform, math::float2 const* corners, gr::Shader* shader,
              math::float4 const* colors) const;

private:
    SpriteSheet* m_sheet;
    std::string m_name;
    std::int16_t m_x;
    std::int16_t m_y;
    std::int16_t m_width;
    std::int16_t m_height;
    std::int16_t m_pivotX;
    std::int16_t m_pivotY;
    math::float2 m_texcoords[4];

    /** The top-left corner for a draw at (x, y) with the anchor. */
    void anchored(Anchor const& anchor, float* x, float* y) const;
};
} // namespace game

#endif
