#ifndef GAME_SPRITESHEET_H
#define GAME_SPRITESHEET_H

#include <game/Sprite.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <map>
#include <string>

namespace gr
{
class Context;
class Image;
} // namespace gr

namespace game
{
class ContainerReader;

/** One image and the named sprites cut from it. */
class SpriteSheet : public lang::Object
{
public:
    typedef std::map<std::string, lang::Ptr<Sprite>> SpriteMap;

    /**
     * Reads a sheet file below the bundle root: SPRT chunks of version 1 in the data
     * container, or one headerless SPRT body. The image named in each body, relative to the
     * sheet file's folder, becomes the sheet's image (the last one read stays).
     * @exception io::IOException "Malformed ZEVA file: {0}" (with the path) for bad framing,
     * sizes or counts; failures of the bundle stream and the image pass through.
     */
    SpriteSheet(gr::Context* context, std::string const& path);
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

    void readBody(gr::Context* context, std::string const& path, ContainerReader& reader);

    SpriteSheet(SpriteSheet const&) = delete;
    SpriteSheet& operator=(SpriteSheet const&) = delete;
};
} // namespace game

#endif
