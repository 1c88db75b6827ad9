/*
 * Checks how dynamic primitives are pooled and how far their sizes are rounded up. A request
 * returns the first pooled primitive with the same type and an equal vertex format that has enough
 * room, or else adds a new one with rounded counts. The rounding keeps the pool small when a batch
 * grows a little every frame.
 */
#include <gr/FakeContext.h>
#include <gr/PrimitivePool.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <set>

using gr::Primitive;
using gr::PrimitivePool;
using gr::VertexFormat;
using testsupport::FakeContext;

namespace
{
// Builds a new object on each call, so reuse in these tests depends on formats being compared by
// content and not by address.
VertexFormat spriteFormat()
{
    VertexFormat vf;
    vf.addPosition(VertexFormat::DF_V3_32);
    vf.addTextureCoordinate(VertexFormat::DF_V2_32);
    return vf;
}

TEST(PrimitivePool, ReusesThePrimitiveThatFits)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    Primitive* first = ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 10, 0);
    EXPECT_EQ(first->vertices(), 32);
    EXPECT_EQ(first->indices(), 0);
    EXPECT_EQ(static_cast<testsupport::FakePrimitive*>(first)->usage(), gr::Context::USAGE_DYNAMIC);
    EXPECT_EQ(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 10, 0), first);
    EXPECT_EQ(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 30, 0), first);
    EXPECT_EQ(ctx->dynamicPrimitives().size(), 1);

    Primitive* bigger = ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 33, 0);
    EXPECT_NE(bigger, first);
    EXPECT_EQ(bigger->vertices(), 64);
    // The first pooled match wins, so small requests keep their small primitive.
    EXPECT_EQ(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 5, 0), first);

    VertexFormat other = spriteFormat();
    other.addDiffuse(VertexFormat::DF_V4_8);
    EXPECT_NE(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, other, 5, 0), first);
    EXPECT_NE(ctx->getDynamicPrimitive(Primitive::PRIM_LINES, spriteFormat(), 5, 0), first);
    // The first primitive has no indices, so it can't serve a request for 3 of them.
    EXPECT_NE(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), 5, 3), first);
    // The first, the bigger one, and one each for the other format, the line type and the indices.
    EXPECT_EQ(ctx->dynamicPrimitives().size(), 5);
}

TEST(PrimitivePool, ABatchThatGrowsEveryFrameAddsFewPrimitives)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    std::set<Primitive*> made;
    // 500 growing requests, the last for 3000 vertices, which rounds to 4096.
    for (int vertices = 6; vertices <= 3000; vertices += 6)
        made.insert(ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), vertices, 0));
    // 32, 64, ..., 4096.
    EXPECT_EQ(made.size(), 8u);
    EXPECT_EQ(ctx->dynamicPrimitives().size(), 8);
}

TEST(PrimitivePool, IndexedTriangleListsGetRoomForWholeTriangles)
{
    lang::Ptr<FakeContext> ctx = new FakeContext();
    // Every request is a valid triangle list; none may trip the primitive's multiple-of-3 check.
    for (int triangles = 1; triangles <= 3000; triangles += 7)
    {
        Primitive* p = ctx->getDynamicPrimitive(Primitive::PRIM_TRIANGLES, spriteFormat(), triangles * 3,
                                                triangles * 3);
        // A power of two is never a multiple of 3, so the rounded count has to be raised again: 64
        // becomes 66.
        ASSERT_EQ(p->indices() % 3, 0) << triangles;
        ASSERT_GE(p->indices(), triangles * 3) << triangles;
    }
}

TEST(PrimitivePool, RoundingOfCounts)
{
    struct Case
    {
        int asked;
        // Rounds up to a power of two, at least 32 even for 0. For 9000000 that would be 16777216,
        // which is cut to 9999999; 12000000 is already above that and stays as it is.
        int vertices;
        int lineIndices;
        // 0 stays 0, which keeps the primitive unindexed. The cap of 0xFFFF is 3 * 21845, so it
        // also holds whole triangles; larger requests come back unchanged.
        int triangleIndices;
    } const cases[] = {
        {0, 32, 0, 0},
        {1, 32, 32, 33},
        {32, 32, 32, 33},
        {33, 64, 64, 66},
        {96, 128, 128, 129},
        {30000, 32768, 32768, 32769},
        {40000, 65536, 0xFFFF, 0xFFFF},
        {0xFFFF, 65536, 0xFFFF, 0xFFFF},
        // Beyond what a primitive can hold: passed on for the primitive to refuse.
        {70000, 131072, 70000, 70000},
        {5000000, 8388608, 5000000, 5000000},
        {9000000, 9999999, 9000000, 9000000},
        {12000000, 12000000, 12000000, 12000000},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(PrimitivePool::roundVertices(c.asked), c.vertices);
        EXPECT_EQ(PrimitivePool::roundIndices(Primitive::PRIM_LINES, c.asked), c.lineIndices);
        EXPECT_EQ(PrimitivePool::roundIndices(Primitive::PRIM_TRIANGLES, c.asked), c.triangleIndices);
    }
}
} // namespace
