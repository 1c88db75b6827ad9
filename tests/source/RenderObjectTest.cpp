/*
 * Checks how a sprite's size, pivot and anchor place a quad around the origin, and how a render
 * object keeps its vertices in step with its sprite. Corners are ordered top-left, top-right,
 * bottom-left, bottom-right throughout. The anchor cases run through both the member function and
 * the free function, which must agree.
 */
#include <RenderObject.h>
#include <SpriteQuad.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <gtest/gtest.h>

using game::Anchor;

namespace
{
class RenderObjectTest : public ::testing::Test
{
protected:
    // Must stay ahead of the sheet: members are initialised in the order of declaration, and the
    // sheet's image is created by this context.
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(480, 320);
    lang::Ptr<game::SpriteSheet> sheet = new game::SpriteSheet(
        ctx->createImage(64, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
};
} // namespace

TEST_F(RenderObjectTest, AnchorsPlaceTheQuadAroundTheOriginWithIntegerHalves)
{
    // 7 wide, 5 high, pivot (2, 4).
    game::Sprite* const s = sheet->createSprite("s", 0, 0, 7, 5, 2, 4);
    struct Case
    {
        Anchor anchor;
        float left, right, top, bottom;
    };
    // Halves are cut to whole numbers, 7 / 2 = 3 and 5 / 2 = 2, so the centred quad is one pixel
    // smaller than the sprite on each axis. The pivot (2, 4) gives -2 to 7 - 2 = 5 across and -4
    // to 5 - 4 = 1 down, and BASELINE gives the same as VPIVOT.
    Case const cases[] = {
        {{Anchor::TOP, Anchor::LEFT}, 0, 7, 0, 5},       {{Anchor::VCENTER, Anchor::HCENTER}, -3, 3, -2, 2},
        {{Anchor::BOTTOM, Anchor::RIGHT}, -7, 0, -5, 0}, {{Anchor::BASELINE, Anchor::HPIVOT}, -2, 5, -4, 1},
        {{Anchor::VPIVOT, Anchor::HPIVOT}, -2, 5, -4, 1},
        // Values outside the known ones leave that axis as it was (here 100 and 200).
        {{static_cast<Anchor::Vertical>(9), Anchor::LEFT}, 0, 7, 100, 200},
        {{Anchor::TOP, static_cast<Anchor::Horizontal>(-1)}, 100, 200, 0, 5},
    };
    RenderObject const ro;
    for (Case const& c : cases)
    {
        math::float2 v[4] = {{100, 100}, {200, 100}, {100, 200}, {200, 200}};
        ro.ApplyAnchor(c.anchor, s, v);
        EXPECT_EQ(v[0], math::float2(c.left, c.top));
        EXPECT_EQ(v[1], math::float2(c.right, c.top));
        EXPECT_EQ(v[2], math::float2(c.left, c.bottom));
        EXPECT_EQ(v[3], math::float2(c.right, c.bottom));
        // Starts from fresh corners, because an ignored axis keeps its input and the results in v
        // would hide a difference.
        math::float2 shared[4] = {{100, 100}, {200, 100}, {100, 200}, {200, 200}};
        anchorSpriteQuad(c.anchor, s, shared);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(shared[k], v[k]);
    }
    math::float2 untouched[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    // Without a sprite there is no size to place by, so the corners must keep their values.
    ro.ApplyAnchor(Anchor(), nullptr, untouched);
    EXPECT_EQ(untouched[3], math::float2(7, 8));
}

TEST_F(RenderObjectTest, ASpritesQuadIsPlacedByItsPivot)
{
    game::Sprite* const s = sheet->createSprite("s", 0, 0, 64, 32, 32, 24);
    game::Sprite* const t = sheet->createSprite("t", 0, 0, 8, 8, 0, 8);
    RenderObject ro(s);
    EXPECT_EQ(ro.getSprite(), s);
    EXPECT_EQ(ro.getAnchor(), Anchor(Anchor::VPIVOT, Anchor::HPIVOT));
    EXPECT_EQ(ro.getShader(), nullptr);
    EXPECT_EQ(ro.getVertices()[0], math::float2(-32, -24));
    EXPECT_EQ(ro.getVertices()[3], math::float2(32, 8));
    // A new sprite must recompute the vertices. The pivot (0, 8) of an 8 by 8 sprite puts its
    // bottom edge on the origin, so y runs from -8 to 0.
    ro.setSprite(t);
    EXPECT_EQ(ro.getVertices()[0], math::float2(0, -8));
    EXPECT_EQ(ro.getVertices()[3], math::float2(8, 0));
    // No frames: a frame number does nothing.
    ro.setFrame(0);
    EXPECT_EQ(ro.getSprite(), t);
    RenderObject const empty;
    EXPECT_EQ(empty.getSprite(), nullptr);
}
