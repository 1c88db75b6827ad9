/*
 * Checks how a sprite component turns its sprite and anchor into four corners and draws them. The
 * fixture supplies a fake context and a sheet over a 64 by 32 image, from which the tests cut
 * their sprites. Rendering goes through the owning entity's method call, and the quads recorded by
 * the fake context are compared. The last test covers frame access in an animated sprite.
 */
#include <game/AnimatedSprite.h>
#include <game/Entity.h>
#include <game/SpriteComponent.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

using game::Anchor;
using game::SpriteComponent;
using lang::Ptr;
using testsupport::FakeContext;

namespace
{
class SpriteComponentTest : public ::testing::Test
{
protected:
    Ptr<FakeContext> ctx = new FakeContext(320, 480);
    // Declared after ctx because members initialize in declaration order and this initializer
    // calls ctx.
    Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(64, 32, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
};
} // namespace

TEST_F(SpriteComponentTest, CornersFollowTheAnchorWithFloatHalves)
{
    // A sprite of odd size with its pivot off the middle: 7 wide, 5 high, pivot (2, 4).
    game::Sprite* const sprite = sheet->createSprite("odd", 1, 2, 7, 5, 2, 4);
    struct Case
    {
        Anchor anchor;
        float left, right, top, bottom;
    };
    // The anchored point becomes the origin, so left and top are minus its distance from the
    // sprite's edges. Centring halves 7 and 5 to 3.5 and 2.5 without rounding; the pivot gives x
    // from -2 to 7 - 2 = 5 and y from -4 to 5 - 4 = 1.
    Case const cases[] = {
        {{Anchor::TOP, Anchor::LEFT}, 0, 7, 0, 5},
        {{Anchor::VCENTER, Anchor::HCENTER}, -3.5f, 3.5f, -2.5f, 2.5f},
        {{Anchor::BOTTOM, Anchor::RIGHT}, -7, 0, -5, 0},
        {{Anchor::BASELINE, Anchor::HPIVOT}, -2, 5, -4, 1},
        {{Anchor::VPIVOT, Anchor::LEFT}, 0, 7, -4, 1},
    };
    for (Case const& c : cases)
    {
        SpriteComponent component;
        component.setAnchor(c.anchor);
        component.setSprite(sprite);
        math::float2 const* corners = component.getCorners();
        EXPECT_EQ(corners[0], math::float2(c.left, c.top));
        EXPECT_EQ(corners[1], math::float2(c.right, c.top));
        EXPECT_EQ(corners[2], math::float2(c.left, c.bottom));
        EXPECT_EQ(corners[3], math::float2(c.right, c.bottom));

        // Setting the anchor after the sprite gives the same corners.
        SpriteComponent later;
        later.setSprite(sprite);
        later.setAnchor(c.anchor);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(later.getCorners()[i], corners[i]);
    }
}

TEST_F(SpriteComponentTest, RenderDrawsTheCornersThroughTheWorldTransform)
{
    game::Sprite* const sprite = sheet->createSprite("s", 16, 8, 10, 6, 5, 6);
    Ptr<game::Entity> parent = new game::Entity("parent");
    Ptr<game::Entity> e = new game::Entity("e");
    parent->addChild(e);
    math::float3x4 m(1.f);
    m.m[0][3] = 100;
    m.m[1][3] = 50;
    parent->setTransform(game::Transform(m, game::Transform::FLAG_2D));
    m = math::float3x4(1.f);
    m.m[0][0] = 2;
    e->setTransform(game::Transform(m, game::Transform::FLAG_2D));

    SpriteComponent* const component = new SpriteComponent;
    e->addComponent(component);
    e->call<gr::Context*>(SpriteComponent::METHOD_RENDER, ctx.ptr());
    // Without a sprite nothing is recorded, so the one item counted below comes from the second
    // render call.
    EXPECT_TRUE(ctx->items2D().empty());

    component->setAnchor(Anchor(Anchor::VPIVOT, Anchor::HPIVOT));
    component->setSprite(sprite);
    e->call<gr::Context*>(SpriteComponent::METHOD_RENDER, ctx.ptr());
    ASSERT_EQ(ctx->items2D().size(), 1u);
    FakeContext::ImageQuad const& quad = ctx->items2D()[0].quad;
    EXPECT_EQ(quad.overload, 4);
    EXPECT_EQ(quad.shader, nullptr);
    EXPECT_FALSE(quad.hasColors);
    // Pivot (5, 6) gives local corners at x -5 to 5 and y -6 to 0. The child's scale makes x -10
    // to 10, then the parent adds (100, 50). In the other order the 100 would be doubled too.
    math::float3 const corners[] = {{90, 44, 0}, {110, 44, 0}, {90, 50, 0}, {110, 50, 0}};
    // The far edges are (16 + 10) / 64 and (8 + 6) / 32.
    math::float2 const texcoords[] = {{0.25f, 0.25f}, {26 / 64.f, 0.25f}, {0.25f, 14 / 32.f}, {26 / 64.f, 14 / 32.f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(quad.corners[i], corners[i]) << i;
        EXPECT_EQ(quad.texcoords[i], texcoords[i]) << i;
    }
}

TEST_F(SpriteComponentTest, AnAnimatedSpriteHoldsOneSpritePerFrame)
{
    game::Sprite* const a = sheet->createSprite("a", 0, 0, 4, 4, 0, 0);
    game::Sprite* const b = sheet->createSprite("b", 4, 0, 4, 4, 0, 0);
    game::AnimatedSprite animated({a, b});
    EXPECT_EQ(animated.getFrameCount(), 2);
    EXPECT_EQ(animated.getFrame(0), a);
    EXPECT_EQ(animated.getFrame(1), b);
    EXPECT_DEATH(animated.getFrame(2), "\\(unsigned\\)index < m_sprites.size\\(\\)");
    // The cast turns -1 into a huge unsigned number, so one comparison guards both ends of the
    // range.
    EXPECT_DEATH(animated.getFrame(-1), "\\(unsigned\\)index < m_sprites.size\\(\\)");
}
