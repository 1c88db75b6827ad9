// The renderers on a real GL context, once per backend, read back from the screen.
#include "Drawing2DSupport.h"
#include "TileWorldFixture.h"
#include "tileworld/FilledMap.h"
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TileRenderer.h>
#include <Renderers/TransparencyRenderer.h>
#include <game/SpriteSheet.h>
#include <cmath>

using namespace gltest;

namespace
{
Rgba const RED = {255, 0, 0, 255};
Rgba const GREEN = {0, 255, 0, 255};
Rgba const BLUE = {0, 0, 255, 255};
Rgba const WHITE = {255, 255, 255, 255};

class GL_TEST(TileWorldRenderers) : public Drawing2DTest
{
protected:
    /** A 64 by 32 picture in four quarters: red, green above, blue, white below. */
    lang::Ptr<game::SpriteSheet> quarters()
    {
        Pixels picture = filled(64, 32, RED);
        paint(picture, gr::Rect(32, 0, 64, 16), GREEN);
        paint(picture, gr::Rect(0, 16, 32, 32), BLUE);
        paint(picture, gr::Rect(32, 16, 64, 32), WHITE);
        return new game::SpriteSheet(image(picture));
    }

    static void render(PrimitiveRenderer& renderer, RenderObject* object, game::Transform const& transform,
                       float alpha)
    {
        RenderQueuePrimitive p(transform, object, &renderer, alpha);
        renderer.renderPrimitive(p);
    }
};
} // namespace

TEST_F(GL_TEST(TileWorldRenderers), ATileShowsTheDiamondOfItsPictureAndLeavesTheCornersClear)
{
    lang::Ptr<game::SpriteSheet> const sheet = quarters();
    game::Sprite* const sprite = sheet->createSprite("tile", 0, 0, 64, 32, 0, 0);
    TileRenderer renderer(m_context, true);
    RenderObject tile(sprite); // anchored at its pivot (0, 0): the quad is (0, 0) to (64, 32)
    render(renderer, &tile, game::Transform(), 1);
    renderer.rendererChanged(nullptr);
    EXPECT_EQ(statistics().drawCalls, 1);

    Pixels const pixels = drawn();
    for (int y = 0; y < SCREEN; ++y)
    {
        for (int x = 0; x < SCREEN; ++x)
        {
            // Where the pixel's centre lies in the diamond: below 1 inside, above 1 outside.
            float const d = std::fabs(x + 0.5f - 32) / 32 + std::fabs(y + 0.5f - 16) / 16;
            Rgba const seen = pixels.at(x, y);
            if (d > 1.1f)
            {
                EXPECT_EQ(seen, BLACK) << x << ", " << y;
            }
            else if (d < 0.9f && std::fabs(x + 0.5f - 32) > 2 && std::fabs(y + 0.5f - 16) > 2)
            {
                // The diamond shows the picture where it lies under it.
                Rgba const expected = y < 16 ? (x < 32 ? RED : GREEN) : (x < 32 ? BLUE : WHITE);
                EXPECT_TRUE(seen.near(expected, 2)) << x << ", " << y << ": " << seen;
            }
        }
    }
}

TEST_F(GL_TEST(TileWorldRenderers), EachRunOfOneTextureIsOneDraw)
{
    lang::Ptr<game::SpriteSheet> const first = quarters();
    lang::Ptr<game::SpriteSheet> const second = quarters();
    RenderObject a(first->createSprite("a", 0, 0, 16, 8, 0, 0));
    RenderObject b(first->createSprite("b", 16, 8, 16, 8, 0, 0));
    RenderObject c(second->createSprite("c", 0, 0, 16, 8, 0, 0));
    TileRenderer tiles(m_context, true);
    TransparencyRenderer faded(m_context);
    // a and b share a texture: a b | c c | a. On OpenGL ES 1.1 the faded quads go through the
    // 2D batcher, which also draws once per run of one image.
    PrimitiveRenderer* const renderers[] = {&tiles, &faded};
    for (PrimitiveRenderer* renderer : renderers)
    {
        clearScreen();
        for (RenderObject* o : {&a, &b, &c, &c, &a})
            render(*renderer, o, tileworld_test::translation(20, 20), 1);
        renderer->rendererChanged(nullptr);
        drawn();
        EXPECT_EQ(statistics().drawCalls, 3);
    }
}

TEST_F(GL_TEST(TileWorldRenderers), AFadedObjectLetsTheBackgroundThroughByItsAlpha)
{
    lang::Ptr<game::SpriteSheet> const sheet = new game::SpriteSheet(image(filled(16, 16, WHITE)));
    RenderObject object(sheet->createSprite("s", 0, 0, 16, 16, 0, 0));
    TransparencyRenderer renderer(m_context);
#if ORVANE_GLES == 1
    EXPECT_EQ(renderer.getShader(), nullptr);
#endif
    render(renderer, &object, tileworld_test::translation(8, 8), 0.5f);
    render(renderer, &object, tileworld_test::translation(40, 40), 1.f);
    renderer.rendererChanged(nullptr);
    Pixels const pixels = drawn();
    EXPECT_TRUE(pixels.at(16, 16).near(Rgba{128, 128, 128, 255}, 2)) << pixels.at(16, 16);
    EXPECT_TRUE(pixels.at(48, 48).near(WHITE, 1)) << pixels.at(48, 48);
    EXPECT_EQ(pixels.at(30, 30), BLACK);
}

TEST_F(GL_TEST(TileWorldRenderers), ATileWorldDrawsItsTilesThroughTheTileRenderer)
{
    lang::Ptr<game::SpriteSheet> const sheet = new game::SpriteSheet(image(filled(64, 32, GREEN)));
    game::Sprite* const sprite = sheet->createSprite("tile", 0, 0, 64, 32, 32, 16);
    // Tiles of 64 / sqrt(2) units are 64 by 32 pixels at zoom 1, so the pictures tile the screen.
    float const T = 64 / std::sqrt(2.f);
    lang::Ptr<TileManager> const tm =
        new TileManager(8, 8, T, 0, 0, nullptr, m_context, 1, math::float2(), 0.5f, -45 * tileworld_test::PI / 180,
                        45 * tileworld_test::PI / 180);
    TileRenderer renderer(m_context, true);
    tm->setCameraCenter(4.5f * T, 4.5f * T);
    fillMap(*tm, &renderer, [&](unsigned int, unsigned int) { return sprite; });
    tm->drawTileMap();
    EXPECT_EQ(statistics().drawCalls, 1);
    // The screen lies inside the grid, and the diamonds leave no gap between them.
    expectPixels(drawn(), filled(SCREEN, SCREEN, GREEN), 2);
}
