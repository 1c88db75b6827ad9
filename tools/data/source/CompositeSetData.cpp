/*
 * Serialises composites into one COMP chunk: version and count, then each composite's name and
 * parts, with extra records added in version 2. Counts are checked against the signed 16-bit limit
 * before they are written as shorts.
 */
#include <datatool/CompositeSetData.h>
#include <datatool/Error.h>
#include <game/ContainerReader.h>

namespace datatool
{
namespace
{
void checkCount(std::size_t count, char const* what)
{
    if (count > 32767)
        throw Error(std::string("at most 32767 ") + what + " fit, not " + std::to_string(count));
}
} // namespace

void CompositeSetData::writeChunk(ContainerWriter& out, int version) const
{
    // Tested before the chunk is opened, so a bad version leaves the writer as it was. The part
    // and extra counts are tested later, when the chunk is already open.
    if (version != 1 && version != 2)
        throw Error("composite sets are of version 1 or 2, not " + std::to_string(version));
    checkCount(composites.size(), "composites");
    out.beginChunk(game::ContainerReader::COMP);
    ByteWriter& body = out.out();
    body.writeShort(version);
    body.writeShort(static_cast<int>(composites.size()));
    for (Composite const& c : composites)
    {
        checkCount(c.parts.size(), "parts");
        body.writeUTF(c.name);
        body.writeShort(static_cast<int>(c.parts.size()));
        for (CompositePart const& p : c.parts)
        {
            body.writeUTF(p.sprite);
            body.writeShort(p.x);
            body.writeShort(p.y);
        }
        // Version 1 has no field for extras, so they are dropped without an error.
        if (version == 2)
        {
            checkCount(c.extras.size(), "extra records");
            body.writeShort(static_cast<int>(c.extras.size()));
            for (CompositeExtra const& e : c.extras)
            {
                body.writeUTF(e.text);
                body.writeShort(e.first);
                body.writeShort(e.second);
            }
        }
    }
    out.endChunk();
}

std::vector<char> CompositeSetData::file(int version) const
{
    ContainerWriter out;
    writeChunk(out, version);
    return out.finish();
}
} // namespace datatool
