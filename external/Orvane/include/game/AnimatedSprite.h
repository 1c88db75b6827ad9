#ifndef GAME_ANIMATEDSPRITE_H
#define GAME_ANIMATEDSPRITE_H

#include <game/SpriteComponent.h>
#include <vector>

namespace game
{
/** A sprite component with one sprite per animation frame; the animation sets the frame's sprite. */
class AnimatedSprite : public SpriteComponent
{
public:
    AnimatedSprite();
    explicit AnimatedSprite(std::vector<Sprite*> const& frames);

    char const* name() const override { return "AnimatedSprite"; }

    void addFrame(Sprite* sprite) { m_sprites.push_back(sprite); }
    int getFrameCount() const { return static_cast<int>(m_sprites.size()); }
    /** The sprite of the frame; an index outside the frames is a fatal assertion. */
    Sprite* getFrame(int index) const;

private:
    std::vector<Sprite*> m_sprites;
};
} // namespace game

#endif
