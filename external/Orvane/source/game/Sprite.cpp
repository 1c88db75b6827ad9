/*
 * Describes a rectangle of a sheet's image and draws it. The constructor works out the texture
 * coordinates once, and the draw methods pass them to the image reached through the sheet. One
 * pair of draws places the sprite at a point by its anchor; the other maps four given corners
 * through a transform. Corners run top left, top right, bottom left, bottom right, and callers
 * must supply theirs in that order.
 */
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <game/Transform.h>
#include <gr/Image.h>
#include <gr/Texture.h>
#include <math/float3.h>

namespace game
{
// Position, size and pivot are narrowed to 16 bits, so they must fit -32768 to 32767. Without a
// texture the coordinates are not computed.
Sprite::Sprite(SpriteSheet* sheet, std::string const& name, int x, int y, int width, int height, int pivotX,
               int pivotY)
    : m_sheet(sheet), m_name(name), m_x(static_cast<std::int16_t>(x)), m_y(static_cast<std::int16_t>(y)),
      m_width(static_cast<std::int16_t>(width)), m_height(static_cast<std::int16_t>(height)),
      m_pivotX(static_cast<std::int16_t>(pivotX)), m_pivotY(static_cast<std::int16_t>(pivotY))
{
    gr::Image* const image = sheet ? sheet->getImage() : nullptr;
    gr::Texture* const texture = image ? image->getTexture() : nullptr;
    if (!texture)
        return;
    // Coordinates are fractions of the texture's size. With a 256-wide texture, x 64 and width 32,
    // left is 0.25 and right is 0.375.
    float const tw = static_cast<float>(texture->width());
    float const th = static_cast<float>(texture->height());
    float const left = static_cast<float>(m_x) / tw;
    float const top = static_cast<float>(m_y) / th;
    float const right = static_cast<float>(m_x + m_width) / tw;
    float const bottom = static_cast<float>(m_y + m_height) / th;
    m_texcoords[0] = math::float2(left, top);
    m_texcoords[1] = math::float2(right, top);
    m_texcoords[2] = math::float2(left, bottom);
    m_texcoords[3] = math::float2(right, bottom);
}

// Moves the anchor point to the sprite's top left corner. Centring halves with a shift and so
// moves by whole units: a height of 33 gives 16.
void Sprite::anchored(Anchor const& anchor, float* x, float* y) const
{
    switch (anchor.vertical())
    {
    case Anchor::BASELINE:
    case Anchor::VPIVOT: *y -= m_pivotY; break;
    case Anchor::BOTTOM: *y -= m_height; break;
    case Anchor::VCENTER: *y -= m_height >> 1; break;
    case Anchor::TOP: break;
    }
    switch (anchor.horizontal())
    {
    case Anchor::HPIVOT: *x -= m_pivotX; break;
    case Anchor::RIGHT: *x -= m_width; break;
    case Anchor::HCENTER: *x -= m_width >> 1; break;
    case Anchor::LEFT: break;
    }
}

void Sprite::draw(gr::Context* context, float x, float y, Anchor const& anchor) const
{
    draw(context, x, y, m_width, m_height, anchor);
}

void Sprite::draw(gr::Context* context, float x, float y, float w, float h, Anchor const& anchor) const
{
    // The offset comes from the sprite's own size and pivot; w and h set the drawn size.
    anchored(anchor, &x, &y);
    m_sheet->getImage()->draw(context, x, y, w, h, m_texcoords);
}

void Sprite::draw(gr::Context* context, Transform const& transform, math::float2 const* corners,
                  gr::Shader* shader) const
{
    draw(context, transform, corners, shader, nullptr);
}

void Sprite::draw(gr::Context* context, Transform const& transform, math::float2 const* corners, gr::Shader* shader,
                  math::float4 const* colors) const
{
    math::float3 mapped[4];
    for (int i = 0; i < 4; ++i)
        mapped[i] = transform.transformPoint(corners[i]);
    m_sheet->getImage()->draw(context, mapped, m_texcoords, colors, shader);
}
} // namespace game
