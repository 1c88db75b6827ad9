/*
 * Checks a sprite's texture coordinates, its replacement by name in the sheet, and the three ways
 * of drawing it: at its own size, stretched, and through a transform. The sprites are cut from a
 * sheet over a 128 by 64 image. Drawing goes to a fake context that records quads, and the tests
 * read back the last one.
 */
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <game/Transform.h>
#include <gr/FakeContext.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

using game::Anchor;
using game::Sprite;
using lang::Ptr;
using testsupport::FakeContext;

namespace
{
class SpriteTest : public ::testing::Test
{
protected:
    Ptr<FakeContext> ctx = new FakeContext(320, 480);
    Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(128, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));

    // Needs a draw call before it, since there is no last item in an empty list.
    FakeContext::ImageQuad const& lastQuad() const { return ctx->items2D().back().quad; }
};
} // namespace

TEST_F(SpriteTest, TextureCoordinatesAreTheRectangleOverTheTextureSize)
{
    Sprite* const s = sheet->createSprite("s", 32, 16, 48, 8, 3, 4);
    // The edges divided by the image size: 32 / 128 = 0.25 and (32 + 48) / 128 = 0.625 across, 16
    // / 64 = 0.25 and (16 + 8) / 64 = 0.375 down.
    math::float2 const expected[] = {{0.25f, 0.25f}, {0.625f, 0.25f}, {0.25f, 0.375f}, {0.625f, 0.375f}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->getTextureCoordinates()[i], expected[i]) << i;
    EXPECT_EQ(s->getSheet(), sheet.ptr());
    EXPECT_EQ(s->getName(), "s");
    EXPECT_EQ(s->getPositionInSheetX(), 32);
    EXPECT_EQ(s->getPositionInSheetY(), 16);
    EXPECT_EQ(s->getWidth(), 48);
    EXPECT_EQ(s->getHeight(), 8);
    EXPECT_EQ(s->getPivotX(), 3);
    EXPECT_EQ(s->getPivotY(), 4);
}

TEST_F(SpriteTest, ASpriteOfTheSameNameReplacesTheEarlierOne)
{
    sheet->createSprite("s", 0, 0, 1, 1, 0, 0);
    Sprite* const later = sheet->createSprite("s", 2, 2, 3, 3, 0, 0);
    EXPECT_EQ(sheet->getSprite("s"), later);
    EXPECT_EQ(sheet->getSprites().size(), 1u);
    // An unknown name gives null and not an exception.
    EXPECT_EQ(sheet->getSprite("t"), nullptr);
}

TEST_F(SpriteTest, AnchoredDrawingPlacesTheNamedPointWithIntegerHalves)
{
    // 9 wide, 7 high, pivot (2, 5): the halves are 4 and 3.
    Sprite* const s = sheet->createSprite("s", 0, 0, 9, 7, 2, 5);
    struct Case
    {
        Anchor anchor;
        float x, y;
    };
    // The anchor's offset is subtracted from (100, 50). The centre gives 100 - 4 = 96 and 50 - 3 =
    // 47, where float halves would give 95.5 and 46.5. The far corner gives 100 - 9 = 91 and 50 -
    // 7 = 43, the pivot 100 - 2 = 98 and 50 - 5 = 45.
    Case const cases[] = {
        {{Anchor::TOP, Anchor::LEFT}, 100, 50},     {{Anchor::VCENTER, Anchor::HCENTER}, 96, 47},
        {{Anchor::BOTTOM, Anchor::RIGHT}, 91, 43},  {{Anchor::BASELINE, Anchor::HPIVOT}, 98, 45},
        {{Anchor::VPIVOT, Anchor::LEFT}, 100, 45},
    };
    for (Case const& c : cases)
    {
        s->draw(ctx, 100, 50, c.anchor);
        FakeContext::ImageQuad const& q = lastQuad();
        EXPECT_EQ(q.overload, 2);
        EXPECT_EQ(q.x, c.x);
        EXPECT_EQ(q.y, c.y);
        EXPECT_EQ(q.width, 9);
        EXPECT_EQ(q.height, 7);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.texcoords[i], s->getTextureCoordinates()[i]);
    }
}

TEST_F(SpriteTest, StretchedDrawingShiftsByTheSpritesOwnSize)
{
    Sprite* const s = sheet->createSprite("s", 0, 0, 9, 7, 2, 5);
    s->draw(ctx, 100, 50, 40, 30, Anchor(Anchor::BOTTOM, Anchor::HCENTER));
    FakeContext::ImageQuad const& q = lastQuad();
    // The shift comes from the 9 by 7 sprite, not from the 40 by 30 target: 100 - 4 = 96 and 50 -
    // 7 = 43. Using the target size would give 80 and 20.
    EXPECT_EQ(q.x, 96);
    EXPECT_EQ(q.y, 43);
    EXPECT_EQ(q.width, 40);
    EXPECT_EQ(q.height, 30);
}

TEST_F(SpriteTest, TransformedDrawingMapsTheCallersCorners)
{
    Sprite* const s = sheet->createSprite("s", 0, 0, 10, 10, 0, 0);
    math::float2 const corners[] = {{0, 0}, {10, 0}, {0, 10}, {10, 10}};
    // A quarter turn with a move: x' = 50 - y, y' = x and z' = 7. The corner (10, 0) goes to (50,
    // 10) and (0, 10) goes to (40, 0).
    math::float3x4 m(1.f);
    m.m[0][0] = 0;
    m.m[0][1] = -1;
    m.m[1][0] = 1;
    m.m[1][1] = 0;
    m.m[0][3] = 50;
    m.m[2][3] = 7;
    // Sixteen different numbers, so a swapped corner or channel would show.
    math::float4 const colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};

    s->draw(ctx, game::Transform(m, game::Transform::FLAG_2D), corners, nullptr);
    // With FLAG_2D the z stays 0 although the matrix holds 7 there; the same matrix with FLAG_3D
    // below yields 7.
    math::float3 const flat[] = {{50, 0, 0}, {50, 10, 0}, {40, 0, 0}, {40, 10, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lastQuad().corners[i], flat[i]) << i;
    EXPECT_FALSE(lastQuad().hasColors);

    Ptr<gr::Shader> const shader = ctx->createShader("sprite", 0);
    s->draw(ctx, game::Transform(m, game::Transform::FLAG_3D), corners, shader, colors);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(lastQuad().corners[i], math::float3(flat[i].x, flat[i].y, 7)) << i;
        EXPECT_EQ(lastQuad().colors[i], colors[i]) << i;
    }
    EXPECT_EQ(lastQuad().shader, shader.ptr());
}
