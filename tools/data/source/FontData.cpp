/*
 * Serialises a font in two forms that share writeBody: a container with one FONT chunk whose body
 * starts with a version, and a bare body without one.
 */
#include <datatool/Error.h>
#include <datatool/FontData.h>
#include <game/ContainerReader.h>

namespace datatool
{
void FontData::writeBody(ByteWriter& out, bool withVersion) const
{
    // Checked before the first write, so the count fits a signed short and a refused font adds
    // nothing to the body.
    if (glyphs.size() > 32767)
        throw Error("a font holds at most 32767 glyphs, not " + std::to_string(glyphs.size()));
    if (withVersion)
        out.writeShort(1);
    out.writeUTF(image);
    out.writeShort(leading);
    out.writeShort(tracking);
    out.writeShort(static_cast<int>(glyphs.size()));
    for (GlyphRecord const& g : glyphs)
    {
        // The values carry no labels, so the order of this list is the record layout.
        for (int value : {g.code, g.x, g.y, g.width, g.height, g.ascent})
            out.writeShort(value);
    }
}

void FontData::writeChunk(ContainerWriter& out) const
{
    out.beginChunk(game::ContainerReader::FONT);
    writeBody(out.out(), true);
    out.endChunk();
}

std::vector<char> FontData::file() const
{
    ContainerWriter out;
    writeChunk(out);
    return out.finish();
}

std::vector<char> FontData::headerlessFile() const
{
    ByteWriter out;
    writeBody(out, false);
    return out.bytes();
}
} // namespace datatool
