#ifndef GAME_SPRITESHEET_H
#define GAME_SPRITESHEET_H

#include <game/Sprite.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <map>
#include <string>

namespace gr
{
class Image;
}

namespace game
{
/** One image and the named sprites cut from it. */
class SpriteSheet : public lang::Object
{
public:
    typedef std::map<std::string, lang::Ptr<Sprite>> SpriteMap;

    /** A sheet around the image (held), without sprites. */
    explicit SpriteSheet(gr::Image* image);
    ~SpriteSheet() override;

    /** Makes a sprite of this sheet and stores it under its name, replacing one of that name. */
    Sprite* createSprite(std::string const& name, int x, int y, int width, int height, int pivotX, int pivotY);

    /** Null when the sheet has no sprite of that name. */
    Sprite* getSprite(std::string const& name) const;
    gr::Image* getImage() const { return m_image; }
    SpriteMap const& getSprites() const { return m_sprites; }

private:
    lang::Ptr<gr::Image> m_image;
    SpriteMap m_sprites;

    SpriteSheet(SpriteSheet const&) = delete;
    SpriteSheet& operator=(SpriteSheet const&) = delete;
};
} // namespace game

#endif
