/*
 * Checks the 3x4 and 4x4 matrix types against results worked out by hand and against algebraic
 * laws. The float3x4 tests share one table of transforms and loop over it, alone or in pairs, so a
 * new row there has to satisfy every law checked and needs its determinant added to the inverse
 * test. The float4x4 tests build their own inputs, mostly small whole numbers, which lets them
 * compare exactly, and then check the projection cell by cell and by the points it maps.
 */
#include <math/float3x4.h>
#include <math/float4x4.h>
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// Reads the values row by row, with the translation in the fourth column: index 7 goes to row 7 /
// 4 = 1, column 7 % 4 = 3, the y translation.
math::float3x4 makeTransform(float const (&values)[12])
{
    math::float3x4 t;
    for (int i = 0; i < 12; ++i)
        t.m[i / 4][i % 4] = values[i];
    return t;
}

// Compares cell by cell instead of with ==, so rounding within eps passes and a failure names the
// cell and the product it came from.
void expectNear(math::float3x4 const& a, math::float3x4 const& b, float eps, char const* what)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], eps) << what << " at [" << r << "][" << c << "]";
}

// A rotation about z, a non-uniform scale, a shear and a translation.
math::float3x4 const kTransforms[] = {
    makeTransform({0.f, -2.f, 0.f, 5.f, 1.f, 0.f, 0.f, -3.f, 0.f, 0.f, 0.5f, 7.f}),
    makeTransform({2.f, 0.f, 0.f, 0.f, 0.f, 3.f, 0.f, 0.f, 0.f, 0.f, 4.f, 0.f}),
    makeTransform({1.f, 0.7f, 0.f, 0.25f, 0.f, 1.f, 0.3f, 0.f, 0.2f, 0.f, 1.f, -1.f}),
    makeTransform({1.f, 0.f, 0.f, 1.f, 0.f, 1.f, 0.f, 2.f, 0.f, 0.f, 1.f, 3.f}),
};

TEST(float3x4, ProductsComposeAsTransformsApplyToPoints)
{
    math::float3x4 const identity(1.f);
    math::float3 const points[] = {{1, 1, 1}, {0, 0, 0}, {-2, 0.5f, 3}};
    for (math::float3x4 const& a : kTransforms)
    {
        EXPECT_EQ(identity * a, a);
        EXPECT_EQ(a * identity, a);
        for (math::float3x4 const& b : kTransforms)
        {
            // The right-hand factor acts first, so a * b must move a point as b and then a would.
            // The table holds transforms that do not commute, so a product with swapped factors
            // would fail here.
            math::float3x4 const ab = a * b;
            for (math::float3 const& p : points)
            {
                math::float3 const composed = ab.transform(p);
                math::float3 const stepwise = a.transform(b.transform(p));
                EXPECT_NEAR(composed.x, stepwise.x, 1e-5f);
                EXPECT_NEAR(composed.y, stepwise.y, 1e-5f);
                EXPECT_NEAR(composed.z, stepwise.z, 1e-5f);
            }
        }
    }
}

TEST(float3x4, TranslationMovesPoints)
{
    EXPECT_EQ(kTransforms[3].transform(math::float3(1, 1, 1)), math::float3(2, 3, 4));
    // The rows give -2 + 5 = 3, 1 - 3 = -2 and 0.5 + 7 = 7.5.
    EXPECT_EQ(kTransforms[0].transform(math::float3(1, 1, 1)), math::float3(3, -2, 7.5f));
}

TEST(float3x4, InverseUndoesTheTransform)
{
    math::float3x4 const identity(1.f);
    // Listed in the order of kTransforms and covering only the 3x3 part, so translations do not
    // count. The scale gives 2 * 3 * 4 = 24 and the shear 1 + 0.7 * 0.3 * 0.2 = 1.042.
    float const determinants[] = {1.f, 24.f, 1.042f, 1.f};
    for (int i = 0; i < 4; ++i)
    {
        math::float3x4 const& t = kTransforms[i];
        EXPECT_NEAR(t.determinant3(), determinants[i], 1e-5f) << "transform " << i;
        expectNear(t * t.inverse(), identity, 1e-5f, "t * inverse");
        expectNear(t.inverse() * t, identity, 1e-5f, "inverse * t");
    }
}

TEST(float3x4, SingularInverseIsZeroNotACrash)
{
    math::float3x4 zeroScale(1.f);
    zeroScale.m[1][1] = 0.f;
    // The translation must vanish as well: the expected result is zero in every cell, not just in
    // the 3x3 part.
    zeroScale.m[0][3] = 4.f;
    EXPECT_EQ(zeroScale.determinant3(), 0.f);
    EXPECT_EQ(zeroScale.inverse(), math::float3x4(0.f));
}

// The output may not alias the input, since a component written early would be read again for the
// later ones. The pattern is matched against what the dying child process prints, so it is tied to
// the wording of the assertion.
TEST(float3x4DeathTest, TransformIntoItsInputAborts)
{
    math::float3 v(1, 2, 3);
    EXPECT_DEATH(kTransforms[0].transform(v, &v), "&v != v1");
    math::float4 w(1, 2, 3, 4);
    EXPECT_DEATH(math::float4x4(1.f).transform(w, &w), "&v != v1");
}

TEST(float4x4, ProductTransposeAndTransform)
{
    math::float4x4 a;
    math::float4x4 b;
    for (int r = 0; r < 4; ++r)
    {
        for (int c = 0; c < 4; ++c)
        {
            a.m[r][c] = static_cast<float>(r * 4 + c);
            // The sign alternates by column, so columns 0 and 2 hold 1 to 4 and columns 1 and 3
            // their negation.
            b.m[r][c] = static_cast<float>((r + 1) * (c % 2 ? -1 : 1));
        }
    }
    math::float4x4 const ab = a * b;
    // Row 1 of a is (4, 5, 6, 7); column 0 of b is (1, 2, 3, 4) and column 1 its negation.
    EXPECT_EQ(ab.m[1][0], 60.f);
    EXPECT_EQ(ab.m[1][1], -60.f);
    EXPECT_EQ(a * math::float4x4(1.f), a);
    // (A B)^T = B^T A^T
    EXPECT_EQ(ab.transpose(), b.transpose() * a.transpose());
    EXPECT_EQ(a.transpose().m[0][3], 12.f);

    math::float4 const v(1, 0, -1, 2);
    math::float4 const av = a.transform(v);
    // Row 0 of a is (0, 1, 2, 3), which gives 0 - 2 + 6 = 4. Each further row adds 4 * (1 + 0 - 1
    // + 2) = 8.
    EXPECT_EQ(av, math::float4(4, 12, 20, 28));
    // M (N v) = (M N) v
    EXPECT_EQ(ab.transform(v), a.transform(b.transform(v)));
}

TEST(float4x4, PerspectiveMapsFrontAndBackDepths)
{
    float const pi = 3.14159265358979f;
    struct Case
    {
        float fov;
        float front;
        float back;
        float k;
        // The expected m00 is 1 / tan(fov / 2) without its sign, and m11 is k times that: for pi /
        // 3 and 0.75, 1.7320508 and 1.2990381.
        float m00;
        float m11;
    } const cases[] = {
        {pi / 2, 1.f, 11.f, 1.f, 1.f, 1.f},
        {pi / 2, 0.f, 100.f, 1.5f, 1.f, 1.5f},
        {pi / 3, 0.5f, 50.f, 0.75f, 1.7320508f, 1.2990381f},
        {-pi / 2, 1.f, 2.f, 1.f, 1.f, 1.f},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE("fov " + std::to_string(c.fov) + ", front " + std::to_string(c.front) + ", back " +
                     std::to_string(c.back) + ", k " + std::to_string(c.k));
        // Starts from a non-zero matrix, so a cell the setter forgets to overwrite shows up in the
        // comparison.
        math::float4x4 p(7.f);
        p.setPerspectiveProjection(c.fov, c.front, c.back, c.k);
        math::float4x4 expected;
        expected.m[0][0] = c.m00;
        expected.m[1][1] = c.m11;
        expected.m[2][2] = c.back / (c.back - c.front);
        expected.m[2][3] = -expected.m[2][2] * c.front;
        // This 1 copies the input z into w, which is why w equals the depth in the checks below.
        expected.m[3][2] = 1.f;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 4; ++col)
                EXPECT_NEAR(p.m[r][col], expected.m[r][col], 1e-5f) << "[" << r << "][" << col << "]";

        math::float4 const atFront = p.transform(math::float4(0, 0, c.front, 1));
        math::float4 const atBack = p.transform(math::float4(0, 0, c.back, 1));
        // Depth divided by w runs from 0 at the front to 1 at the back. The test compares z with w
        // rather than dividing, because w is 0 when front is 0.
        EXPECT_NEAR(atFront.z, 0.f, 1e-4f);
        EXPECT_EQ(atFront.w, c.front);
        EXPECT_NEAR(atBack.z, atBack.w, 1e-4f);
        EXPECT_TRUE(p.transform(math::float4(1, 1, c.front + 1, 1)).finite());
    }

    math::float4x4 p(0.f);
    p.setPerspectiveProjection(pi / 2, 1.f, 11.f, 1.f);
    EXPECT_FLOAT_EQ(p.m[2][2], 1.1f);
    EXPECT_FLOAT_EQ(p.m[2][3], -1.1f);
}

TEST(float4x4, EmptyDepthRangeGivesIdentity)
{
    // With front at 1, a back of 1 would divide by zero and 0.5 would turn the range around. Both
    // must overwrite the old contents with the identity.
    for (float back : {1.f, 0.5f})
    {
        math::float4x4 p(3.f);
        p.setPerspectiveProjection(1.f, 1.f, back, 1.f);
        EXPECT_EQ(p, math::float4x4(1.f)) << "back " << back;
    }
}
} // namespace
