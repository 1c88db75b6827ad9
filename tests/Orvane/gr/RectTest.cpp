/*
 * Checks how gr::Rect derives its size from its four edges and that equality looks at all of them.
 */
#include <gr/Rect.h>
#include <gtest/gtest.h>
#include <cstdint>

using gr::Rect;

namespace
{
TEST(Rect, ConstructorsAndSize)
{
    Rect const empty;
    EXPECT_EQ(empty, Rect(0, 0, 0, 0));
    Rect const sized(10, 20);
    EXPECT_EQ(sized.left(), 0);
    EXPECT_EQ(sized.top(), 0);
    EXPECT_EQ(sized.right(), 10);
    EXPECT_EQ(sized.bottom(), 20);
    // Width is right minus left, here 15 - (-5) = 20. With the extreme edges below the difference
    // is 2^32 - 1, which is -1 in 32 bits.
    Rect const r(-5, 3, 15, 4);
    EXPECT_EQ(r.width(), 20);
    EXPECT_EQ(r.height(), 1);
    // Extreme edges wrap instead of overflowing.
    EXPECT_EQ(Rect(INT32_MIN, 0, INT32_MAX, 0).width(), -1);
}

TEST(Rect, EqualOnlyWhenAllFourEdgesAre)
{
    Rect const base(1, 2, 3, 4);
    struct Case
    {
        char const* what;
        void (Rect::*set)(std::int32_t);
    } const cases[] = {
        {"left", &Rect::setLeft},
        {"top", &Rect::setTop},
        {"right", &Rect::setRight},
        {"bottom", &Rect::setBottom},
    };
    for (Case const& c : cases)
    {
        // A fresh copy per case leaves exactly one edge different, since 9 is not among the base
        // edges.
        Rect changed = base;
        (changed.*c.set)(9);
        EXPECT_NE(changed, base) << c.what;
        EXPECT_FALSE(changed == base) << c.what;
    }
    Rect same;
    same.setLeft(1);
    same.setTop(2);
    same.setRight(3);
    same.setBottom(4);
    EXPECT_EQ(same, base);
}
} // namespace
