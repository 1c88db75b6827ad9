/*
 * Checks the vector types at the edges of float range, where a plain sum of squares overflows or
 * underflows, and checks that vectors built from smaller ones keep their component order.
 */
#include <math/float2.h>
#include <math/float4.h>
#include <gtest/gtest.h>
#include <cfloat>
#include <limits>

namespace
{
TEST(float2, Normalize0GivesUnitLengthOrZero)
{
    struct Case
    {
        math::float2 in;
        math::float2 out;
    } const cases[] = {
        {{3, 4}, {0.6f, 0.8f}},
        {{0, 0}, {0, 0}},
        {{0, -2}, {0, -1}},
        {{FLT_MIN / 4, 0}, {0, 0}},
        {{1e30f, 1e30f}, {0.70710677f, 0.70710677f}},
        {{1e-25f, -1e-25f}, {0.70710677f, -0.70710677f}},
    };
    for (Case const& c : cases)
    {
        math::float2 const n = math::normalize0(c.in);
        EXPECT_NEAR(n.x, c.out.x, 1e-6f) << "(" << c.in.x << ", " << c.in.y << ")";
        EXPECT_NEAR(n.y, c.out.y, 1e-6f) << "(" << c.in.x << ", " << c.in.y << ")";
    }
}

TEST(float4, FiniteRejectsInfinityAndNaN)
{
    float const inf = std::numeric_limits<float>::infinity();
    float const nan = std::numeric_limits<float>::quiet_NaN();
    // The largest finite values must pass, so a check that squares the components would fail here.
    // The cases below put the bad value in x, y, z and w in turn.
    EXPECT_TRUE(math::float4(FLT_MAX, -FLT_MAX, 0, 1).finite());
    EXPECT_FALSE(math::float4(inf, 0, 0, 0).finite());
    EXPECT_FALSE(math::float4(0, -inf, 0, 0).finite());
    EXPECT_FALSE(math::float4(0, 0, nan, 0).finite());
    EXPECT_FALSE(math::float4(0, 0, 0, nan).finite());
}

TEST(float4, BuildsFromSmallerVectors)
{
    math::float4 const v(math::float3(math::float2(1, 2), 3), 4);
    EXPECT_EQ(v, math::float4(1, 2, 3, 4));
    EXPECT_EQ(v.xyz(), math::float3(1, 2, 3));
    EXPECT_EQ(math::dot(v, v), 30.f);
    EXPECT_EQ(2.f * v - v / 0.5f, math::float4(0, 0, 0, 0));
}
} // namespace
