/*
 * Checks a batch of screen quads. addQuad transforms four corners given in pixels, drops a quad
 * that misses the screen, and otherwise appends six clip-space positions and six texture
 * coordinates; flushBatchedPrimitives then draws the batch with an effect and empties it. The two
 * arrays must stay equally long, because a vertex takes its position and its coordinates from the
 * same index. The fake context records draws, so the tests examine what was submitted and not
 * pixels.
 */
#include <Renderers/CustomSpriteRenderer.h>
#include <game/SpriteSheet.h>
#include <gr/FakeContext.h>
#include <lang/Ptr.h>
#include <math/float3x4.h>
#include <gtest/gtest.h>
#include <vector>

using testsupport::FakeContext;

namespace
{
// A power-of-two screen keeps the clip-space mapping exact.
class CustomSpriteRendererTest : public ::testing::Test
{
protected:
    lang::Ptr<FakeContext> ctx = new FakeContext(512, 256);
    // Declared after the context that creates it. The downcast holds only because that context
    // makes fake shaders.
    lang::Ptr<testsupport::FakeShader> shader =
        static_cast<testsupport::FakeShader*>(ctx->createShader("effect", 0));
    CustomSpriteRenderer renderer;

    /** A quad from (left, top) to (right, bottom) in pixels. */
    static std::vector<math::float2> rect(float left, float top, float right, float bottom)
    {
        // The order runs row by row and not round the outline, so corners 0 and 3 are opposite
        // each other.
        return {{left, top}, {right, top}, {left, bottom}, {right, bottom}};
    }
};

game::Transform shifted(float x, float y)
{
    // Starts from the identity and puts the shift into the fourth column, which is added to x and
    // y whatever the corner.
    math::float3x4 m(1.f);
    m.m[0][3] = x;
    m.m[1][3] = y;
    return game::Transform(m, game::Transform::FLAG_2D);
}
} // namespace

TEST_F(CustomSpriteRendererTest, QuadsOffTheScreenAreDroppedAndThoseTouchingTheLeftOrBottomKept)
{
    struct Case
    {
        std::vector<math::float2> quad;
        bool kept;
    };
    // A quad is kept if its right edge is >= 0, its left edge < 512, its top edge <= 256 and its
    // bottom edge > 0. Touching the left or bottom border therefore counts as visible, touching
    // the right or top one doesn't. The last case has no corner on the screen, so testing corners
    // alone would lose it.
    std::vector<Case> const cases = {
        {rect(10, 10, 50, 50), true},
        // Right edge on the left border, left edge on the right border.
        {rect(-40, 10, 0, 50), true},
        {rect(512, 10, 540, 50), false},
        {rect(-40, 10, -0.5f, 50), false},
        {rect(511.5f, 10, 540, 50), true},
        // Top edge on the bottom border, bottom edge on the top border.
        {rect(10, 256, 50, 300), true},
        {rect(10, -40, 50, 0), false},
        {rect(10, 256.5f, 50, 300), false},
        {rect(10, -40, 50, 0.5f), true},
        // Bigger than the screen.
        {rect(-1000, -1000, 1000, 1000), true},
    };
    for (Case const& c : cases)
    {
        // The batch isn't flushed between cases, so each one is measured by how much it grows.
        std::size_t const before = renderer.getBatchedPositions().size();
        EXPECT_EQ(renderer.addQuad(ctx, game::Transform(), c.quad.data(), nullptr), c.kept)
            << c.quad[0].x << ", " << c.quad[0].y << " to " << c.quad[3].x << ", " << c.quad[3].y;
        EXPECT_EQ(renderer.getBatchedPositions().size(), before + (c.kept ? 6u : 0u));
        EXPECT_EQ(renderer.getBatchedTextureCoordinates().size(), renderer.getBatchedPositions().size());
    }
}

TEST_F(CustomSpriteRendererTest, CornersBecomeTwoTrianglesInClipSpace)
{
    std::vector<math::float2> const quad = rect(0, 0, 128, 64);
    math::float2 const uvs[4] = {{0.1f, 0.2f}, {0.3f, 0.2f}, {0.1f, 0.4f}, {0.3f, 0.4f}};
    ASSERT_TRUE(renderer.addQuad(ctx, shifted(128, 64), quad.data(), uvs));
    // The shifted quad covers x 128 to 256 and y 64 to 128. On a 512 by 256 screen x becomes 128 /
    // 256 - 1 = -0.5 and 256 / 256 - 1 = 0, and y becomes 1 - 64 / 128 = 0.5 and 1 - 128 / 128 =
    // 0, as clip space points up.
    math::float3 const corner[4] = {{-0.5f, 0.5f, 1}, {0, 0.5f, 1}, {-0.5f, 0, 1}, {0, 0, 1}};
    // The triangles share the edge between corners 1 and 2. The second runs along it in the
    // opposite direction, which gives both the same winding.
    int const order[6] = {0, 1, 2, 2, 1, 3};
    ASSERT_EQ(renderer.getBatchedPositions().size(), 6u);
    for (int k = 0; k < 6; ++k)
    {
        math::float3 const& p = renderer.getBatchedPositions()[k];
        EXPECT_EQ(p.x, corner[order[k]].x) << k;
        EXPECT_EQ(p.y, corner[order[k]].y) << k;
        EXPECT_EQ(p.z, 1.f) << k;
        EXPECT_EQ(renderer.getBatchedTextureCoordinates()[k], uvs[order[k]]) << k;
    }
}

TEST_F(CustomSpriteRendererTest, WithoutTextureCoordinatesEachCornerTakesItsPlaceOnTheScreen)
{
    std::vector<math::float2> const quad = rect(0, 0, 512, 256);
    ASSERT_TRUE(renderer.addQuad(ctx, game::Transform(), quad.data(), nullptr));
    // The clip-space range -1 to 1 is mapped to 0 to 1 with v pointing up, so the top-left corner
    // gets (0, 1) and the bottom-right one (1, 0).
    math::float2 const expected[6] = {{0, 1}, {1, 1}, {0, 0}, {0, 0}, {1, 1}, {1, 0}};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(renderer.getBatchedTextureCoordinates()[k], expected[k]) << k;
}

TEST_F(CustomSpriteRendererTest, ATwoDimensionalTransformUsesItsTwoRowsAndAThreeDimensionalOneAll)
{
    math::float3x4 m(1.f);
    m.m[0][0] = 2;
    m.m[0][1] = 1;
    // The third column tells the two modes apart. Corners enter a 3D transform with z = 1, so it
    // adds 64 to x and 32 to y there, while a 2D transform ignores it.
    m.m[0][2] = 64;
    m.m[0][3] = 10;
    m.m[1][0] = 0;
    m.m[1][1] = 3;
    m.m[1][2] = 32;
    m.m[1][3] = 20;
    m.m[2][2] = 0.25f;
    m.m[2][3] = 0.5f;
    std::vector<math::float2> const quad = rect(0, 0, 4, 8);
    ASSERT_TRUE(renderer.addQuad(ctx, game::Transform(m, game::Transform::FLAG_2D), quad.data(), nullptr));
    ASSERT_TRUE(renderer.addQuad(ctx, game::Transform(m, game::Transform::FLAG_3D), quad.data(), nullptr));
    std::vector<math::float3> const& p = renderer.getBatchedPositions();
    // The bottom-right corner (4, 8), the batch's last vertex of each quad.
    EXPECT_EQ(p[5].x, (2 * 4 + 8 + 10) / 256.f - 1);
    EXPECT_EQ(p[5].y, 1 - (3 * 8 + 20) / 128.f);
    EXPECT_EQ(p[5].z, 1.f);
    EXPECT_EQ(p[11].x, (2 * 4 + 8 + 64 + 10) / 256.f - 1);
    EXPECT_EQ(p[11].y, 1 - (3 * 8 + 32 + 20) / 128.f);
    // The third row gives 0.25 * 1 + 0.5 = 0.75, where the 2D quad keeps a z of 1.
    EXPECT_EQ(p[11].z, 0.75f);
}

TEST_F(CustomSpriteRendererTest, AFlushDrawsTheBatchOnceAndEmptiesIt)
{
    std::vector<math::float2> const quad = rect(0, 0, 64, 64);
    renderer.addQuad(ctx, game::Transform(), quad.data(), nullptr);
    renderer.addQuad(ctx, shifted(100, 0), quad.data(), nullptr);
    // Any projection but the identity will do: the checks below show that the flush replaces it
    // and leaves the identity set afterwards.
    ctx->setProjection(math::float4x4(2.f));
    renderer.flushBatchedPrimitives(ctx, shader);
    ASSERT_EQ(ctx->draws().size(), 1u);
    FakeContext::Draw const& draw = ctx->draws()[0];
    EXPECT_EQ(draw.type, gr::Primitive::PRIM_TRIANGLES);
    EXPECT_EQ(draw.shader, shader.ptr());
    EXPECT_EQ(draw.pass, 0);
    EXPECT_EQ(draw.vertexBegin, 0);
    EXPECT_EQ(draw.vertexEnd, 12);
    EXPECT_EQ(draw.positions().size(), 12u);
    EXPECT_EQ(draw.texcoords().size(), 12u);
    // Vertex 11 is the bottom-right corner of the second quad, at 100 + 64 = 164 pixels.
    EXPECT_EQ(draw.positions()[11].x, 164 / 256.f - 1);
    // Drawn in clip space: the projection is the identity, and so is the effect's.
    EXPECT_EQ(ctx->projectionTransform(), math::float4x4(1.f));
    EXPECT_EQ(draw.params.matrices.at("PROJTM"), math::float4x4(1.f));
    EXPECT_EQ(shader->begins(), 1);
    EXPECT_EQ(shader->ends(), 1);
    EXPECT_TRUE(renderer.getBatchedPositions().empty());
    EXPECT_TRUE(renderer.getBatchedTextureCoordinates().empty());

    // Each pass draws it.
    shader->addTechnique("two", 2);
    shader->setTechnique("two");
    renderer.addQuad(ctx, game::Transform(), quad.data(), nullptr);
    renderer.flushBatchedPrimitives(ctx, shader);
    // The records weren't cleared, so this is the one earlier draw plus two passes.
    EXPECT_EQ(ctx->draws().size(), 3u);
    EXPECT_EQ(ctx->draws()[2].pass, 1);
}

TEST_F(CustomSpriteRendererTest, AnEmptyBatchRequestsNothingAndABatchWithoutAnEffectIsOnlyEmptied)
{
    renderer.flushBatchedPrimitives(ctx, shader);
    EXPECT_EQ(shader->begins(), 0);
    EXPECT_TRUE(ctx->draws().empty());
    EXPECT_TRUE(shader->setLog().empty());
    // An empty batch must not take space from the dynamic primitives either.
    EXPECT_EQ(ctx->dynamicPrimitives().size(), 0);

    std::vector<math::float2> const quad = rect(0, 0, 64, 64);
    renderer.addQuad(ctx, game::Transform(), quad.data(), nullptr);
    // Without an effect the batch is discarded and not kept for a later flush, so it can't pile
    // up.
    renderer.flushBatchedPrimitives(ctx, nullptr);
    EXPECT_TRUE(renderer.getBatchedPositions().empty());
    EXPECT_TRUE(ctx->draws().empty());
}

TEST_F(CustomSpriteRendererTest, SpritesGiveTheirRectangleAndAnchoredQuad)
{
    lang::Ptr<game::SpriteSheet> const sheet = new game::SpriteSheet(
        ctx->createImage(128, 64, 0, gr::SurfaceFormat::SURFACE_A8R8G8B8, gr::Context::USAGE_STATIC));
    game::Sprite* const sprite = sheet->createSprite("s", 32, 16, 5, 8, 1, 2);
    math::float2 uvs[4];
    renderer.calculateUVsForSprite(sprite, uvs);
    // The sprite covers x 32 to 37 and y 16 to 24 of a 128 by 64 image, so u runs from 32 / 128 to
    // 37 / 128 and v from 16 / 64 to 24 / 64. Here v grows downwards, unlike in the coordinates
    // taken from the screen.
    EXPECT_EQ(uvs[0], math::float2(0.25f, 0.25f));
    EXPECT_EQ(uvs[1], math::float2(37 / 128.f, 0.25f));
    EXPECT_EQ(uvs[2], math::float2(0.25f, 0.375f));
    EXPECT_EQ(uvs[3], math::float2(37 / 128.f, 0.375f));
    EXPECT_EQ(CustomSpriteRenderer::textureOf(sprite), sheet->getImage()->getTexture());
    EXPECT_EQ(CustomSpriteRenderer::textureOf(nullptr), nullptr);

    math::float2 corners[4];
    CustomSpriteRenderer::applyAnchor(game::Anchor(game::Anchor::TOP, game::Anchor::HCENTER), sprite, corners);
    // Half of the width 5 is cut to 2, so the quad spans -2 to 2, one pixel less than the sprite.
    EXPECT_EQ(corners[0], math::float2(-2, 0));
    EXPECT_EQ(corners[3], math::float2(2, 8));
}
