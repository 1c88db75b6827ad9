/*
 * Checks a renderer that keeps no batch: a primitive whose object has a sprite becomes one image
 * quad on the context, its corners already transformed, and one without a sprite is skipped.
 */
#include "TileWorldFixture.h"
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/DefaultTilemapRenderer.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <gtest/gtest.h>

using testsupport::FakeContext;

TEST(DefaultTilemapRendererTest, EachPrimitiveIsDrawnAtOnceOnItsTransformedCorners)
{
    lang::Ptr<FakeContext> const ctx = new FakeContext(480, 320);
    lang::Ptr<game::SpriteSheet> const sheet = new game::SpriteSheet(
        ctx->createImage(128, 128, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    game::Sprite* const sprite = sheet->createSprite("s", 0, 0, 64, 32, 32, 16);
    DefaultTilemapRenderer renderer(ctx);
    RenderObject shown(sprite);
    RenderObject none;
    for (RenderObject* o : {&shown, &none, &shown})
    {
        RenderQueuePrimitive p(tileworld_test::translation(100, 50), o, &renderer, 0.5f);
        renderer.renderPrimitive(p);
        renderer.rendererChanged(nullptr);
    }
    std::vector<FakeContext::Item2D> const quads = ctx->items2D(FakeContext::Item2D::IMAGE_QUAD);
    ASSERT_EQ(quads.size(), 2u);
    // The pivot (32, 16) lands on (100, 50), so the 64 by 32 sprite reaches from (68, 34) to (132,
    // 66).
    EXPECT_EQ(quads[0].quad.corners[0], math::float3(68, 34, 0));
    EXPECT_EQ(quads[0].quad.corners[3], math::float3(132, 66, 0));
    EXPECT_FALSE(quads[0].quad.hasColors);
    EXPECT_EQ(quads[0].quad.texcoords[3], sprite->getTextureCoordinates()[3]);
    // The quads are recorded as 2D items, so no primitive may be drawn with a shader as well.
    EXPECT_TRUE(ctx->draws().empty());
}
