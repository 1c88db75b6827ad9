/*
 * Reads a sheet file into an image and a map of named sprites, or wraps an existing image whose
 * sprites are added with createSprite. Loading goes through ContainerReader, which calls back into
 * readBody for the sheet's contents.
 */
#include <game/ContainerReader.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <io/BundleInputStream.h>
#include <io/PathName.h>

namespace game
{
namespace
{
// A sprite record: an empty name's length and six 16-bit numbers.
int const SPRITE_RECORD_BYTES = 2 + 6 * 2;
} // namespace

SpriteSheet::SpriteSheet(gr::Context* context, std::string const& path)
{
    io::BundleInputStream file(path);
    ContainerReader reader(file, path);
    reader.readBodies(ContainerReader::SPRT, [&] { readBody(context, path, reader); });
}

SpriteSheet::SpriteSheet(gr::Image* image) : m_image(image)
{
}

SpriteSheet::~SpriteSheet()
{
}

// Reads an image name, a sprite count and then the records, in exactly that order.
void SpriteSheet::readBody(gr::Context* context, std::string const& path, ContainerReader& reader)
{
    io::DataInputStream& in = reader.data();
    std::string const image = in.readUTF();
    // The image name is relative to the folder of the sheet file. The image must exist before the
    // sprites do, because their constructor reads its texture size.
    m_image = context->createImagefromBundle(io::PathName(io::PathName(path).parent().toString(), image).toString());
    int const count = in.readShort();
    // Checks the count against the smallest record, 14 bytes, before the loop; 100 sprites need at
    // least 1400 bytes.
    reader.requireRecords(count, SPRITE_RECORD_BYTES);
    for (int i = 0; i < count; ++i)
    {
        std::string const name = in.readUTF();
        int const x = in.readShort();
        int const y = in.readShort();
        int const width = in.readShort();
        int const height = in.readShort();
        int const pivotX = in.readShort();
        int const pivotY = in.readShort();
        createSprite(name, x, y, width, height, pivotX, pivotY);
    }
}

// A repeated name replaces the earlier sprite in the map. The map holds the reference behind the
// returned pointer.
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
