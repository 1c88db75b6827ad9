/*
 * Reads composite sprites from a stream and keeps them by name. The constructor checks the magic
 * and the length, then has the reader call readBody for each COMP chunk of version 1 or 2. Parts
 * are looked up in the given provider during reading, so their sprites must be available there
 * first. A repeated composite name replaces the earlier entry.
 */
#include <game/CompoSpriteSet.h>
#include <game/ContainerReader.h>
#include <game/SpriteProvider.h>
#include <lang/Assert.h>
#include <lang/Exception.h>
#include <lang/throwError.h>

namespace game
{
namespace
{
// The smallest records: a composite with an empty name and its part count, a part with an
// empty sprite name and its offset, and an extra record of an empty text and two numbers.
int const COMPOSITE_RECORD_BYTES = 2 + 2;
int const PART_RECORD_BYTES = 2 + 2 * 2;
int const EXTRA_RECORD_BYTES = 2 + 2 * 2;
} // namespace

CompoSpriteSet::CompoSpriteSet(io::InputStream& in, SpriteProvider* sp)
{
    ORV_ASSERT(sp);
    ContainerReader reader(in, in.toString());
    // The magic is required here, whereas ContainerReader::readBodies also takes a bare body
    // without it.
    if (!reader.readMagic())
        reader.malformed();
    reader.readLength();
    reader.readChunks(ContainerReader::COMP, 1, 2, [&](int version) { readBody(reader, sp, version); });
}

CompoSpriteSet::~CompoSpriteSet()
{
}

void CompoSpriteSet::readBody(ContainerReader& reader, SpriteProvider* sp, int version)
{
    io::DataInputStream& in = reader.data();
    int const count = in.readShort();
    // Measured with the smallest record, so this rules out impossible counts only; longer names
    // can still run past the end later.
    reader.requireRecords(count, COMPOSITE_RECORD_BYTES);
    for (int i = 0; i < count; ++i)
    {
        lang::Ptr<CompoSprite> const compo = new CompoSprite;
        std::string const name = in.readUTF();
        int const parts = in.readShort();
        reader.requireRecords(parts, PART_RECORD_BYTES);
        for (int k = 0; k < parts; ++k)
        {
            std::string const spriteName = in.readUTF();
            Sprite* const sprite = sp->getSprite(spriteName);
            if (!sprite)
            {
                // Leaves the constructor by exception, so one missing sprite means no set at all
                // rather than a composite with a gap.
                lang::throwError(lang::Exception(
                    lang::Format("Sprite \"{0}\" not loaded while loading {1}", spriteName, reader.name())));
            }
            float const x = static_cast<float>(in.readShort());
            float const y = static_cast<float>(in.readShort());
            compo->addSprite(spriteName, x, y, sprite);
        }
        if (version == 2)
        {
            int const extras = in.readShort();
            reader.requireRecords(extras, EXTRA_RECORD_BYTES);
            for (int k = 0; k < extras; ++k)
            {
                // The extras of version 2 are not kept, but must be read to bring the stream to
                // the next composite.
                in.readUTF();
                in.readShort();
                in.readShort();
            }
        }
        m_compoSprites[name] = compo;
    }
}

CompoSprite* CompoSpriteSet::getCompoSprite(std::string const& name) const
{
    auto const found = m_compoSprites.find(name);
    return found == m_compoSprites.end() ? nullptr : found->second.ptr();
}
} // namespace game
