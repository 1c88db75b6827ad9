/*
 * Checks transforms that hold a 3 by 4 matrix together with a flag telling whether it counts as 2D
 * or 3D. The flag decides which numbers take part: a 2D transform uses only the x and y rows
 * without their z column. The test matrices therefore carry telling values outside that part, so
 * that composition, point mapping and inversion each reveal whether those values were used,
 * dropped or copied.
 */
#include <game/Transform.h>
#include <gtest/gtest.h>

using game::Transform;

namespace
{
// The values are given row by row, four to a row: index 7 goes to row 1, column 3, which is the y
// translation.
math::float3x4 matrix(float const (&values)[12])
{
    math::float3x4 m;
    for (int i = 0; i < 12; ++i)
        m.m[i / 4][i % 4] = values[i];
    return m;
}

// Flags must match exactly and the entries within 1e-5. All twelve entries are compared even for
// 2D, so a 2D result has to carry the expected third row and column too.
void expectNear(Transform const& actual, Transform const& expected, char const* what)
{
    EXPECT_EQ(actual.flags(), expected.flags()) << what;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.matrix().m[r][c], expected.matrix().m[r][c], 1e-5f)
                << what << " at [" << r << "][" << c << "]";
}

// Rotation by 90 degrees with a translation, in the x and y rows; the third row is not
// the identity's, so the tests see whether it is used or dropped.
math::float3x4 const TURN = matrix({0, -1, 0, 10, 1, 0, 0, 20, 0, 0, 1, 0});
math::float3x4 const SCALE_3D = matrix({2, 0, 0.5f, 1, 0, 3, 0, 2, 0.25f, 0, 4, 5});
// As 2D this maps x to x + 0.5y + 3 and y to y - 4. The 7, the 8 and the nines lie outside the 2D
// part.
math::float3x4 const SHEAR = matrix({1, 0.5f, 7, 3, 0, 1, 8, -4, 9, 9, 9, 9});
} // namespace

TEST(Transform, StartsAsThe2DIdentity)
{
    Transform const t;
    EXPECT_FALSE(t.is3D());
    EXPECT_EQ(t.matrix(), math::float3x4(1.f));
}

// For TURN after SHEAR the inner translation (3, -4) is turned and then moved: x is 4 + 10 = 14
// and y is 3 + 20 = 23. The opposite order would give (23, 16).
TEST(Transform, CompositionAppliesTheArgumentFirst)
{
    struct Case
    {
        char const* name;
        Transform outer;
        Transform inner;
        Transform expected;
    };
    Case const cases[] = {
        {"3D after 3D is the full product", Transform(TURN, Transform::FLAG_3D), Transform(SCALE_3D, Transform::FLAG_3D),
         Transform(TURN * SCALE_3D, Transform::FLAG_3D)},
        // The 2D outer transform reads as identity outside its six numbers: the inner's
        // third row is kept and its z column goes through the 2D part.
        {"2D after 3D is 3D", Transform(SHEAR, Transform::FLAG_2D), Transform(SCALE_3D, Transform::FLAG_3D),
         Transform(matrix({2, 1.5f, 0.5f, 5, 0, 3, 0, -2, 0.25f, 0, 4, 5}), Transform::FLAG_3D)},
        // Whatever the outer one is, a 2D inner one gives 2D: the third row and column are dropped.
        {"3D after 2D is 2D", Transform(SCALE_3D, Transform::FLAG_3D), Transform(SHEAR, Transform::FLAG_2D),
         Transform(matrix({2, 1, 0, 7, 0, 3, 0, -10, 0, 0, 1, 0}), Transform::FLAG_2D)},
        {"2D after 2D", Transform(TURN, Transform::FLAG_2D), Transform(SHEAR, Transform::FLAG_2D),
         Transform(matrix({0, -1, 0, 14, 1, 0.5f, 0, 23, 0, 0, 1, 0}), Transform::FLAG_2D)},
    };
    for (Case const& c : cases)
        expectNear(c.outer.transform(c.inner), c.expected, c.name);
}

TEST(Transform, CompositionMapsPointsAsTheTwoStepsDo)
{
    Transform const outer(TURN, Transform::FLAG_2D);
    Transform const inner(SHEAR, Transform::FLAG_2D);
    math::float2 const points[] = {{0, 0}, {1, 2}, {-3.5f, 4}};
    for (math::float2 const& p : points)
    {
        math::float3 const step = inner.transformPoint(p);
        // A point goes in with two components and comes out with three, so z is dropped between
        // the steps.
        math::float3 const expected = outer.transformPoint(math::float2(step.x, step.y));
        math::float3 const composed = outer.transform(inner).transformPoint(p);
        EXPECT_NEAR(composed.x, expected.x, 1e-5f);
        EXPECT_NEAR(composed.y, expected.y, 1e-5f);
        EXPECT_EQ(composed.z, 0.f);
    }
}

TEST(Transform, PointsOf2DTransformsIgnoreTheThirdRowAndColumn)
{
    // The point (2, 1) gives x = 2 + 0.5 + 3 = 5.5 and y = 1 - 4 = -3. Only the 3D flag lets the
    // third row in, with z = 18 + 9 + 9 = 36.
    EXPECT_EQ(Transform(SHEAR, Transform::FLAG_2D).transformPoint(math::float2(2, 1)), math::float3(5.5f, -3, 0));
    EXPECT_EQ(Transform(SHEAR, Transform::FLAG_3D).transformPoint(math::float2(2, 1)), math::float3(5.5f, -3, 36));
}

TEST(Transform, InverseUndoesTheTransform)
{
    Transform const cases[] = {
        Transform(TURN, Transform::FLAG_2D),
        Transform(SHEAR, Transform::FLAG_2D),
        Transform(matrix({2, 0, 0, -6, 0, 0.5f, 0, 3, 0, 0, 1, 0}), Transform::FLAG_2D),
        Transform(SCALE_3D, Transform::FLAG_3D),
    };
    for (Transform const& t : cases)
    {
        Transform const inverse = t.inverse();
        EXPECT_EQ(inverse.flags(), t.flags());
        // The identity takes the flags of t because expectNear compares them as well.
        Transform const identity(math::float3x4(1.f), t.flags());
        // SHEAR passes in spite of its nines because composing with a 2D inner transform resets
        // the third row and column.
        expectNear(t.transform(inverse), identity, "t after its inverse");
        expectNear(inverse.transform(t), identity, "the inverse after t");
    }
}

TEST(Transform, Inverse2DCopiesTheNumbersOutsideThe2DPart)
{
    // Read from the inverse alone, before any composition could drop these numbers.
    math::float3x4 const m = Transform(SHEAR, Transform::FLAG_2D).inverse().matrix();
    EXPECT_EQ(m.m[0][2], 7.f);
    EXPECT_EQ(m.m[1][2], 8.f);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(m.m[2][c], 9.f);
}

TEST(TransformDeathTest, InverseOfASingular2DTransformIsFatal)
{
    // The second row is twice the first, so the determinant is 1 * 4 - 2 * 2 = 0. The condition in
    // the message accepts either sign, as long as the size exceeds FLT_MIN.
    Transform const singular(matrix({1, 2, 0, 0, 2, 4, 0, 0, 0, 0, 1, 0}), Transform::FLAG_2D);
    EXPECT_DEATH(singular.inverse(), "det > FLT_MIN \\|\\| det < -FLT_MIN");
}
