#include "Drawing2DSupport.h"
#include <game/SpriteSheet.h>

using namespace gltest;
using game::Anchor;

namespace
{
class GL_TEST(SpriteDrawing) : public Drawing2DTest
{
};

Rgba const GREEN = {0, 255, 0, 255};
Rgba const BLUE = {0, 0, 255, 255};
} // namespace

TEST_F(GL_TEST(SpriteDrawing), AnAnchoredSpriteShowsItsRectangleWithThePivotOnThePoint)
{
    Pixels const picture = randomOpaque(16, 16, 11);
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(image(picture));
    // 8 by 6 from (4, 5), pivot (2, 3): drawn at (20, 30) its top-left corner lands on (18, 27).
    game::Sprite* const sprite = sheet->createSprite("s", 4, 5, 8, 6, 2, 3);
    sprite->draw(m_context, 20, 30, Anchor(Anchor::VPIVOT, Anchor::HPIVOT));

    Pixels expected = filled(SCREEN, SCREEN, BLACK);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            expected.rgba[static_cast<std::size_t>(27 + y) * SCREEN + 18 + x] = picture.at(4 + x, 5 + y);
    expectPixels(drawn(), expected, 1);
}

TEST_F(GL_TEST(SpriteDrawing), AStretchedSpriteFillsTheGivenSizeAnchoredByItsOwnSize)
{
    // Green with a blue frame; the sprite lies inside the green with a texel to spare, so that
    // filtering at its edges still reads green.
    Pixels picture = filled(16, 16, BLUE);
    paint(picture, gr::Rect(3, 3, 13, 11), GREEN);
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(image(picture));
    game::Sprite* const sprite = sheet->createSprite("s", 4, 4, 8, 6, 0, 0);
    // Bottom-right at (50, 40) by the sprite's own 8 by 6, stretched to 16 by 12.
    sprite->draw(m_context, 50, 40, 16, 12, Anchor(Anchor::BOTTOM, Anchor::RIGHT));

    Pixels expected = filled(SCREEN, SCREEN, BLACK);
    paint(expected, gr::Rect(42, 34, 58, 46), GREEN);
    expectPixels(drawn(), expected, 1);
}
