/*
 * Runs TransparencyRenderer against a fake context that records draws, so batching can be checked
 * without a GPU. Each test feeds primitives straight to the renderer and calls
 * rendererChanged(nullptr) to draw what is still batched. With the vertex alpha effect, quads
 * collect in position, texture coordinate and alpha arrays until the texture changes or the
 * renderer is left. Without it, each object goes at once to the context as a coloured 2D quad.
 */
#include "TileWorldFixture.h"
#include <RenderObject.h>
#include <RenderQueuePrimitive.h>
#include <Renderers/TransparencyRenderer.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <vector>

using testsupport::FakeContext;
using testsupport::FakeShader;
using tileworld_test::translation;

namespace
{
class TransparencyRendererTest : public ::testing::Test
{
protected:
    // The members are initialised in this order: the sheets need the context for their images, and
    // the sprites need the sheets.
    lang::Ptr<FakeContext> ctx = new FakeContext(512, 256);
    lang::Ptr<game::SpriteSheet> sheet = sheetOf(ctx);
    lang::Ptr<game::SpriteSheet> otherSheet = sheetOf(ctx);
    // The rectangle is 64 by 32 in a 128 by 128 image, with its pivot at (32, 16). Drawn at (100,
    // 100), the quad therefore starts at (68, 84).
    game::Sprite* sprite = sheet->createSprite("s", 0, 0, 64, 32, 32, 16);
    game::Sprite* other = otherSheet->createSprite("o", 0, 0, 64, 32, 32, 16);

    static lang::Ptr<game::SpriteSheet> sheetOf(FakeContext* c)
    {
        return new game::SpriteSheet(
            c->createImage(128, 128, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    }

    static void render(TransparencyRenderer& r, RenderObject* o, float x, float y, float alpha)
    {
        RenderQueuePrimitive p(translation(x, y), o, &r, alpha);
        r.renderPrimitive(p);
    }
};
} // namespace

TEST_F(TransparencyRendererTest, TheVertexAlphaEffectExistsOnlyWhereThePlatformHasIt)
{
    // Each platform must ask for exactly one shader. Where batching is missing that is the plain
    // sprite-alpha shader, and getShader() gives null.
    struct Case
    {
        gr::Context::PlatformType platform;
        bool batched;
    };
    Case const cases[] = {{gr::Context::PLATFORM_GLES2, true},
                          {gr::Context::PLATFORM_GL, true},
                          {gr::Context::PLATFORM_DX11, true},
                          {gr::Context::PLATFORM_GLES1, false},
                          {gr::Context::PLATFORM_GL1, false}};
    for (Case const& c : cases)
    {
        lang::Ptr<FakeContext> const context = new FakeContext(512, 256, gr::Context::ORIENTATION_PORTRAIT, c.platform);
        context->setShaderPath("fx");
        TransparencyRenderer const renderer(context);
        ASSERT_EQ(context->shaderRequests().size(), 1u);
        EXPECT_EQ(context->shaderRequests()[0].path, c.batched ? "fx/2d-sprite-vertexAlpha" : "fx/sprite-alpha");
        EXPECT_EQ(renderer.getShader() != nullptr, c.batched);
    }
}

TEST_F(TransparencyRendererTest, EachBatchedVertexCarriesItsQuadsAlpha)
{
    TransparencyRenderer renderer(ctx);
    RenderObject a(sprite);
    render(renderer, &a, 100, 100, 0.25f);
    render(renderer, &a, -500, 100, 0.5f); // off the screen: neither quad nor alpha
    render(renderer, &a, 200, 100, 0.75f);
    EXPECT_EQ(renderer.getBatchedAlphas().size(), renderer.getBatchedPositions().size());
    // Two visible quads of six vertices make 12. Index 5 is the last vertex of the first quad and
    // index 6 the first of the second, so a shift caused by the skipped quad would show here.
    ASSERT_EQ(renderer.getBatchedAlphas().size(), 12u);
    EXPECT_EQ(renderer.getBatchedAlphas()[5], 0.25f);
    EXPECT_EQ(renderer.getBatchedAlphas()[6], 0.75f);
    // The whole quad, from the sprite's rectangle.
    EXPECT_EQ(renderer.getBatchedTextureCoordinates()[5], math::float2(0.5f, 0.25f));
    // The screen is 512 wide, so 256 pixels are one unit: x = 68 becomes 68 / 256 - 1 = -0.734.
    EXPECT_EQ(renderer.getBatchedPositions()[0].x, (100 - 32) / 256.f - 1);

    // Leaving the renderer draws the batch and empties its arrays.
    renderer.rendererChanged(nullptr);
    ASSERT_EQ(ctx->draws().size(), 1u);
    FakeContext::Draw const& draw = ctx->draws()[0];
    std::vector<math::float4> const& alphas = draw.vertexData[gr::VertexFormat::DT_TEX1];
    ASSERT_EQ(alphas.size(), 12u);
    EXPECT_EQ(alphas[0].x, 0.25f);
    EXPECT_EQ(alphas[11].x, 0.75f);
    // The alpha is a single float per vertex, which is why only x of the recorded float4 is
    // compared.
    EXPECT_EQ(draw.primitive->vertexFormat().getDataFormat(gr::VertexFormat::DT_TEX1), gr::VertexFormat::DF_S_32);
    EXPECT_EQ(draw.params.textures.at("BASEMAP"), sheet->getImage()->getTexture());
    EXPECT_TRUE(renderer.getBatchedAlphas().empty());
    EXPECT_TRUE(renderer.getBatchedPositions().empty());
}

TEST_F(TransparencyRendererTest, ATextureChangeDrawsTheRunSoFar)
{
    TransparencyRenderer renderer(ctx);
    RenderObject a(sprite);
    RenderObject b(other);
    RenderObject none;
    // Neither the object without a sprite nor the one off the screen may break the run, so both
    // quads of a share one draw. Only the visible b at x = 200 changes the texture: it draws the
    // 12 vertices of a and leaves its own 6 waiting.
    render(renderer, &a, 100, 100, 1);
    render(renderer, &none, 100, 100, 1);
    render(renderer, &b, -300, 100, 1); // off the screen: the run goes on
    render(renderer, &a, 150, 100, 1);
    render(renderer, &b, 200, 100, 1);
    EXPECT_EQ(ctx->draws().size(), 1u);
    EXPECT_EQ(renderer.getBatchedAlphas().size(), 6u);
    renderer.rendererChanged(nullptr);
    ASSERT_EQ(ctx->draws().size(), 2u);
    EXPECT_EQ(ctx->draws()[0].vertexEnd, 12);
    EXPECT_EQ(ctx->draws()[0].params.textures.at("BASEMAP"), sheet->getImage()->getTexture());
    EXPECT_EQ(ctx->draws()[1].params.textures.at("BASEMAP"), otherSheet->getImage()->getTexture());
    // Idle: the change binds no texture and draws nothing.
    renderer.rendererChanged(nullptr);
    EXPECT_EQ(ctx->draws().size(), 2u);
    // No texture stays bound on the shader once the batch is drawn.
    EXPECT_EQ(static_cast<FakeShader*>(renderer.getShader())->params().textures.at("BASEMAP"), nullptr);
}

TEST_F(TransparencyRendererTest, WithoutTheEffectFadedObjectsAreDrawnAtOnceWithTheAlphaInTheirColours)
{
    lang::Ptr<FakeContext> const es1 = new FakeContext(512, 256, gr::Context::ORIENTATION_PORTRAIT,
                                                       gr::Context::PLATFORM_GLES1);
    lang::Ptr<game::SpriteSheet> const es1Sheet = sheetOf(es1);
    game::Sprite* const es1Sprite = es1Sheet->createSprite("s", 0, 0, 64, 32, 32, 16);
    TransparencyRenderer renderer(es1);
    RenderObject a(es1Sprite);
    render(renderer, &a, 100, 100, 0.5f);
    render(renderer, &a, 200, 50, 1);
    renderer.rendererChanged(nullptr);
    EXPECT_TRUE(renderer.getBatchedPositions().empty());
    EXPECT_TRUE(es1->draws().empty());
    std::vector<FakeContext::Item2D> const quads = es1->items2D(FakeContext::Item2D::IMAGE_QUAD);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_TRUE(quads[0].quad.hasColors);
    // The alpha scales all four components on a range of 0 to 255, so 0.5 gives 127.5 in red,
    // green and blue as well.
    EXPECT_EQ(quads[0].quad.colors[0], math::float4(127.5f, 127.5f, 127.5f, 127.5f));
    EXPECT_EQ(quads[1].quad.colors[3], math::float4(255, 255, 255, 255));
    // The corner is in pixels here, not in clip space: 100 - 32 = 68 and 100 - 16 = 84.
    EXPECT_EQ(quads[0].quad.corners[0], math::float3(68, 84, 0));
    EXPECT_EQ(static_cast<FakeShader*>(quads[0].shader)->path(), "sprite-alpha");
}
