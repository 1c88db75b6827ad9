#include <game/SpriteSheet.h>
#include <gr/Image.h>

namespace game
{
SpriteSheet::SpriteSheet(gr::Image* image) : m_image(image)
{
}

SpriteSheet::~SpriteSheet()
{
}

Sprite* SpriteSheet::createSprite(std::string const& name, int x, int y, int width, int height, int pivotX,
                                  int pivotY)
{
    lang::Ptr<Sprite> sprite = new Sprite(this, name, x, y, width, height, pivotX, pivotY);
    m_sprites[name] = sprite;
    return sprite;
}

Sprite* SpriteSheet::getSprite(std::string const& name) const
{
    auto const found = m_sprites.find(name);
    return found == m_sprites.end() ? nullptr : found->second.ptr();
}
} // namespace game
