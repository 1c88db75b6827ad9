/*
 * Checks a renderer that batches tiles as diamonds cut from their sprites' quads. renderPrimitive
 * adds to the batch as long as the texture stays the same and draws what has gathered before it
 * takes up another. The last run is drawn only by rendererChanged, which therefore has to follow
 * the last primitive. Runs are told apart by texture and not by sprite, and they keep the order of
 * submission. The final test sends the same calls through a whole tile map.
 */
#include "TileWorldFixture.h"
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TileRenderer.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::FakeContext;
using testsupport::FakeShader;

namespace
{
class TileRendererTest : public ::testing::Test
{
protected:
    // The order of these members matters: the sheets need the context for their images, and the
    // sprites are cut from the sheets.
    lang::Ptr<FakeContext> ctx = new FakeContext(512, 256);
    lang::Ptr<game::SpriteSheet> sheet = sheetOf(ctx, 256, 128);
    lang::Ptr<game::SpriteSheet> otherSheet = sheetOf(ctx, 64, 64);
    game::Sprite* tile = sheet->createSprite("tile", 64, 32, 64, 32, 32, 16);
    // A different sprite on the same sheet, so moving between it and the first tile must not end a
    // run.
    game::Sprite* sameTexture = sheet->createSprite("next", 0, 0, 64, 32, 32, 16);
    game::Sprite* otherTexture = otherSheet->createSprite("other", 0, 0, 64, 32, 32, 16);

    static lang::Ptr<game::SpriteSheet> sheetOf(FakeContext* c, int w, int h)
    {
        return new game::SpriteSheet(
            c->createImage(w, h, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    }

    static FakeShader* fake(gr::Shader* s) { return static_cast<FakeShader*>(s); }
};
} // namespace

TEST_F(TileRendererTest, TheEffectDependsOnThePlatformAndTheAlpha)
{
    struct Case
    {
        gr::Context::PlatformType platform;
        bool alpha;
        char const* effect;
        bool alphaFactorSet;
    };
    // GLES1 and GL1 get the plain effects, the other known platforms the "2d-" ones, and only the
    // alpha variant of the latter has a factor to set. The value 7 matches no platform in the list
    // and must request no effect at all.
    Case const cases[] = {
        {gr::Context::PLATFORM_GLES1, true, "shaders/sprite-alpha", false},
        {gr::Context::PLATFORM_GL1, false, "shaders/sprite", false},
        {gr::Context::PLATFORM_GLES2, true, "shaders/2d-sprite-alpha", true},
        {gr::Context::PLATFORM_GL, false, "shaders/2d-sprite", false},
        {gr::Context::PLATFORM_DX11, true, "shaders/2d-sprite-alpha", true},
        {static_cast<gr::Context::PlatformType>(7), true, nullptr, false},
    };
    for (Case const& c : cases)
    {
        lang::Ptr<FakeContext> const context = new FakeContext(512, 256, gr::Context::ORIENTATION_PORTRAIT, c.platform);
        context->setShaderPath("shaders");
        TileRenderer const renderer(context, c.alpha);
        if (!c.effect)
        {
            EXPECT_TRUE(context->shaderRequests().empty());
            EXPECT_EQ(renderer.getShader(), nullptr);
            // The checks below dereference the shader, which is null here.
            continue;
        }
        ASSERT_EQ(context->shaderRequests().size(), 1u);
        EXPECT_EQ(context->shaderRequests()[0].path, c.effect);
        EXPECT_EQ(context->shaderRequests()[0].flags, 0);
        FakeShader const* const shader = fake(renderer.getShader());
        // Uses count because at would throw for the effects that don't set the factor.
        EXPECT_EQ(shader->params().floats.count("ALPHA_FACTOR"), c.alphaFactorSet ? 1u : 0u) << c.effect;
        if (c.alphaFactorSet)
        {
            EXPECT_EQ(shader->params().floats.at("ALPHA_FACTOR"), 1.f);
        }
    }
}

TEST_F(TileRendererTest, TheDiamondInsideTheQuadIsBatchedWithItsTextureCoordinates)
{
    TileRenderer renderer(ctx, true);
    math::float2 const quad[4] = {{0, 0}, {64, 0}, {0, 32}, {64, 32}};
    renderer.renderSprite(tile, game::Transform(), quad);
    // (32, 0), (64, 16), (0, 16), (32, 32) in pixels.
    math::float2 const diamond[4] = {{32 / 256.f - 1, 1}, {64 / 256.f - 1, 1 - 16 / 128.f},
                                     {-1, 1 - 16 / 128.f}, {32 / 256.f - 1, 1 - 32 / 128.f}};
    // The sprite is (64, 32) to (128, 64) of 256 by 128.
    math::float2 const uvs[4] = {{0.375f, 0.25f}, {0.5f, 0.375f}, {0.25f, 0.375f}, {0.375f, 0.5f}};
    // The corners are ordered top, right, left, bottom, so the two triangles meet along the
    // horizontal diagonal. The top corner lies midway along the quad's upper edge, which gives u =
    // (64 + 32) / 256 = 0.375 and v = 32 / 128 = 0.25.
    int const order[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(renderer.getBatchedPositions().size(), 6u);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(renderer.getBatchedPositions()[k].x, diamond[order[k]].x) << k;
        EXPECT_EQ(renderer.getBatchedPositions()[k].y, diamond[order[k]].y) << k;
        EXPECT_EQ(renderer.getBatchedTextureCoordinates()[k], uvs[order[k]]) << k;
    }
    math::float2 t, r, l, b;
    renderer.calculateUVsForSprite(tile, t, r, l, b);
    EXPECT_EQ(t, uvs[0]);
    EXPECT_EQ(b, uvs[3]);
    // The base's rectangle is still there.
    math::float2 rectangle[4];
    renderer.calculateUVsForSprite(tile, rectangle);
    // This is the sprite's own bottom-right corner, (128 / 256, 64 / 128), which is no corner of
    // the diamond.
    EXPECT_EQ(rectangle[3], math::float2(0.5f, 0.5f));
}

TEST_F(TileRendererTest, OneDrawPerRunOfPrimitivesThatShareATexture)
{
    TileRenderer renderer(ctx, false);
    RenderObject a(tile);
    RenderObject b(sameTexture);
    RenderObject c(otherTexture);
    RenderObject none;
    struct Case
    {
        std::vector<RenderObject*> objects;
        std::vector<int> verticesPerDraw;
    };
    // In the third case a and b share a texture and make 12 vertices, the two c make 12, and the
    // last a makes 6. Going back to an earlier texture starts a new draw, because merging it with
    // the first would change the order. Objects without a sprite add nothing and split nothing.
    std::vector<Case> const cases = {
        {{&a, &b}, {12}},
        {{&a, &c}, {6, 6}},
        {{&a, &b, &c, &c, &a}, {12, 12, 6}},
        {{&none, &a, &none}, {6}},
        {{&none}, {}},
    };
    for (Case const& k : cases)
    {
        // Only the records are cleared. The renderer is shared by all cases, so vertices left over
        // from one would show up in the next.
        ctx->clearRecords();
        for (RenderObject* o : k.objects)
        {
            RenderQueuePrimitive p(tileworld_test::translation(100, 100), o, &renderer, 1);
            renderer.renderPrimitive(p);
        }
        // Draws the run still in the batch; without this call the last texture's tiles would be
        // missing from the count.
        renderer.rendererChanged(nullptr);
        std::vector<int> drawn;
        for (FakeContext::Draw const& d : ctx->draws())
            drawn.push_back(d.vertexEnd - d.vertexBegin);
        EXPECT_EQ(drawn, k.verticesPerDraw) << k.objects.size();
        EXPECT_TRUE(renderer.getBatchedPositions().empty());
    }
    // Each draw binds its own texture.
    ctx->clearRecords();
    for (RenderObject* o : {&a, &c})
    {
        RenderQueuePrimitive p(tileworld_test::translation(100, 100), o, &renderer, 1);
        renderer.renderPrimitive(p);
    }
    // Naming the renderer itself as the next one must draw the rest too, just as null does.
    renderer.rendererChanged(&renderer);
    ASSERT_EQ(ctx->draws().size(), 2u);
    // The first draw is set off by the arrival of the second texture, so it has to happen before
    // the new texture replaces the old one.
    EXPECT_EQ(ctx->draws()[0].params.textures.at("BASEMAP"), sheet->getImage()->getTexture());
    EXPECT_EQ(ctx->draws()[1].params.textures.at("BASEMAP"), otherSheet->getImage()->getTexture());
}

TEST_F(TileRendererTest, ATileOffTheScreenDoesNotEndTheRun)
{
    TileRenderer renderer(ctx, true);
    RenderObject a(tile);
    RenderObject b(sameTexture);
    RenderObject c(otherTexture);
    struct Step
    {
        RenderObject* object;
        float x;
    };
    // Both c tiles miss the 512 pixel wide screen: 64 pixels around -400 end at -368, and around
    // 1000 they start at 968. Had their texture been taken up before they were dropped, a and b
    // would need two draws of 6 vertices instead of one of 12.
    Step const steps[] = {{&a, 100}, {&c, -400}, {&b, 200}, {&c, 1000}};
    for (Step const& s : steps)
    {
        RenderQueuePrimitive p(tileworld_test::translation(s.x, 100), s.object, &renderer, 1);
        renderer.renderPrimitive(p);
    }
    renderer.rendererChanged(nullptr);
    ASSERT_EQ(ctx->draws().size(), 1u);
    EXPECT_EQ(ctx->draws()[0].vertexEnd, 12);
    EXPECT_EQ(ctx->draws()[0].params.textures.at("BASEMAP"), sheet->getImage()->getTexture());
}

TEST_F(TileRendererTest, AnIdleRendererIgnoresTheChangeOfRenderer)
{
    TileRenderer renderer(ctx, true);
    // With nothing batched, neither call may begin the effect or bind a texture.
    renderer.rendererChanged(nullptr);
    renderer.flush();
    EXPECT_TRUE(ctx->draws().empty());
    EXPECT_EQ(fake(renderer.getShader())->begins(), 0);
    EXPECT_EQ(fake(renderer.getShader())->params().textures.count("BASEMAP"), 0u);
}

TEST_F(TileRendererTest, WhatCannotBeDrawnIsDroppedInsteadOfGrowingEveryFrame)
{
    // No effect on an unknown platform; a sheet without a texture.
    lang::Ptr<FakeContext> const unknown =
        new FakeContext(512, 256, gr::Context::ORIENTATION_PORTRAIT, static_cast<gr::Context::PlatformType>(7));
    lang::Ptr<game::SpriteSheet> const bare = new game::SpriteSheet(static_cast<gr::Image*>(nullptr));
    game::Sprite* const untextured = bare->createSprite("bare", 0, 0, 64, 32, 32, 16);
    TileRenderer noEffect(unknown, true);
    TileRenderer noTexture(ctx, true);
    RenderObject shown(tile);
    RenderObject bareObject(untextured);
    // Repeats the frame because a batch emptied only by a successful draw would hold 6, 12 and
    // then 18 vertices.
    for (int frame = 0; frame < 3; ++frame)
    {
        RenderQueuePrimitive p(tileworld_test::translation(100, 100), &shown, &noEffect, 1);
        noEffect.renderPrimitive(p);
        noEffect.rendererChanged(nullptr);
        RenderQueuePrimitive q(tileworld_test::translation(100, 100), &bareObject, &noTexture, 1);
        noTexture.renderPrimitive(q);
        noTexture.rendererChanged(nullptr);
        EXPECT_TRUE(noEffect.getBatchedPositions().empty());
        EXPECT_TRUE(noTexture.getBatchedPositions().empty());
    }
    EXPECT_TRUE(unknown->draws().empty());
    EXPECT_TRUE(ctx->draws().empty());
}

TEST_F(TileRendererTest, ATileMapDrawsOneBatchPerTextureRunInEachQueue)
{
    tileworld_test::TileWorld w(30, 30, 64.f);
    TileRenderer renderer(w.ctx, true);
    lang::Ptr<game::SpriteSheet> const otherSheetOfWorld = sheetOf(w.ctx, 64, 64);
    game::Sprite* const other = otherSheetOfWorld->createSprite("o", 0, 0, 64, 32, 32, 16);
    // The view must include all six tiles, as a tile off the screen adds no vertices and would
    // change the counts below.
    w.tm->setCameraCenter(640, 640);
    // Three tiles of one texture in a row, then one of another, then one of the first, in queue 0;
    // one in queue 2.
    w.anchored(9, 9, &renderer);
    w.anchored(9, 10, &renderer);
    w.anchored(10, 10, &renderer);
    long const odd = w.anchored(11, 11, &renderer);
    // Swaps the sprite of a tile already placed, so this tile differs from its neighbours in
    // texture alone.
    w.tm->getTileObject(odd)->getTileObjectPrimitive(0)->getRenderObject()->setSprite(other);
    w.anchored(12, 12, &renderer);
    w.anchored(8, 8, &renderer, 2);
    w.tm->drawTileMap();
    std::vector<int> drawn;
    for (FakeContext::Draw const& d : w.ctx->draws())
        drawn.push_back(d.vertexEnd - d.vertexBegin);
    // Three tiles make 18 vertices, the odd one 6, and the return to the first texture 6 more. The
    // tile in queue 2 has that same texture but still gets its own draw, so a run doesn't carry
    // over from one queue to the next.
    EXPECT_EQ(drawn, (std::vector<int>{18, 6, 6, 6}));
    EXPECT_EQ(w.ctx->statistics().drawCalls, 4);
}
