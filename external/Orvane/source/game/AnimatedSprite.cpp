/*
 * Holds an animation's sprites in frame order and hands them out by index.
 */
#include <game/AnimatedSprite.h>
#include <lang/Assert.h>

namespace game
{
AnimatedSprite::AnimatedSprite()
{
}

AnimatedSprite::AnimatedSprite(std::vector<Sprite*> const& frames) : m_sprites(frames)
{
}

Sprite* AnimatedSprite::getFrame(int index) const
{
    // The cast turns a negative index into a huge one, which fails too.
    ORV_ASSERT((unsigned)index < m_sprites.size());
    return m_sprites[static_cast<std::size_t>(index)];
}
} // namespace game
