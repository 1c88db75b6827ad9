#ifndef GAME_SPRITEPROVIDER_H
#define GAME_SPRITEPROVIDER_H

#include <string>

namespace game
{
class Sprite;

/** Finds sheet sprites by name, for readers that refer to them. */
class SpriteProvider
{
public:
    /** Null for a name it does not know. */
    virtual Sprite* getSprite(std::string const& name) = 0;

protected:
    // Providers are never deleted through this interface.
    ~SpriteProvider() {}
};
} // namespace game

#endif
