#ifndef GAME_COMPOSPRITESET_H
#define GAME_COMPOSPRITESET_H

#include <game/CompoSprite.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <map>
#include <string>

namespace io
{
class InputStream;
}

namespace game
{
class ContainerReader;
class SpriteProvider;

/** Named composite sprites read from one file. */
class CompoSpriteSet : public lang::Object
{
public:
    typedef std::map<std::string, lang::Ptr<CompoSprite>> CompoSpriteMap;

    /**
     * Reads COMP chunks of versions 1 and 2 from the stream's data container, resolving the
     * parts through the provider (which must not be null).
     * @exception io::IOException "Malformed ZEVA file: {0}" (with the stream's name) for data
     * without the magic, bad framing, sizes or counts.
     * @exception lang::Exception "Sprite \"{0}\" not loaded while loading {1}" for a part the
     * provider does not know.
     */
    CompoSpriteSet(io::InputStream& in, SpriteProvider* sp);
    ~CompoSpriteSet() override;

    /** Null when the set has none of that name. */
    CompoSprite* getCompoSprite(std::string const& name) const;
    CompoSpriteMap const& getCompoSprites() const { return m_compoSprites; }

private:
    CompoSpriteMap m_compoSprites;

    void readBody(ContainerReader& reader, SpriteProvider* sp, int version);

    CompoSpriteSet(CompoSpriteSet const&) = delete;
    CompoSpriteSet& operator=(CompoSpriteSet const&) = delete;
};
} // namespace game

#endif
