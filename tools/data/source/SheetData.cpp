/*
 * Serialises a sprite sheet either as a container with one versioned SPRT chunk or as a bare body
 * without a version; writeBody produces the content of both, so a layout change affects both.
 */
#include <datatool/Error.h>
#include <datatool/SheetData.h>
#include <game/ContainerReader.h>

namespace datatool
{
void SheetData::writeBody(ByteWriter& out, bool withVersion) const
{
    // Precedes all writes, as the count is stored in a signed short.
    if (sprites.size() > 32767)
        throw Error("a sheet holds at most 32767 sprites, not " + std::to_string(sprites.size()));
    if (withVersion)
        out.writeShort(1);
    out.writeUTF(image);
    out.writeShort(static_cast<int>(sprites.size()));
    for (SpriteRecord const& s : sprites)
    {
        out.writeUTF(s.name);
        // Six unlabelled shorts follow each name, so this order is part of the format.
        for (int value : {s.x, s.y, s.width, s.height, s.pivotX, s.pivotY})
            out.writeShort(value);
    }
}

void SheetData::writeChunk(ContainerWriter& out) const
{
    out.beginChunk(game::ContainerReader::SPRT);
    writeBody(out.out(), true);
    out.endChunk();
}

std::vector<char> SheetData::file() const
{
    ContainerWriter out;
    writeChunk(out);
    return out.finish();
}

std::vector<char> SheetData::headerlessFile() const
{
    ByteWriter out;
    writeBody(out, false);
    return out.bytes();
}
} // namespace datatool
