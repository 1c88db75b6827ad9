/*
 * Checks that Anchor::fromString() sets one half of an anchor, vertical or horizontal, for each
 * keyword, leaves the other half alone, and throws on a word it does not know.
 */
#include <game/Anchor.h>
#include <lang/Exception.h>
#include <Throws.h>
#include <gtest/gtest.h>

using game::Anchor;

TEST(Anchor, EachKeywordSetsItsHalfAndKeepsTheOther)
{
    struct Case
    {
        char const* keyword;
        Anchor expected; // starting from (VPIVOT, HPIVOT)
    };
    // The empty and the null keyword are accepted and change nothing, unlike unknown words, which
    // throw.
    Case const cases[] = {
        {"TOP", {Anchor::TOP, Anchor::HPIVOT}},          {"VCENTER", {Anchor::VCENTER, Anchor::HPIVOT}},
        {"BOTTOM", {Anchor::BOTTOM, Anchor::HPIVOT}},    {"BASELINE", {Anchor::BASELINE, Anchor::HPIVOT}},
        {"VPIVOT", {Anchor::VPIVOT, Anchor::HPIVOT}},    {"LEFT", {Anchor::VPIVOT, Anchor::LEFT}},
        {"HCENTER", {Anchor::VPIVOT, Anchor::HCENTER}},  {"RIGHT", {Anchor::VPIVOT, Anchor::RIGHT}},
        {"HPIVOT", {Anchor::VPIVOT, Anchor::HPIVOT}},    {"", {Anchor::VPIVOT, Anchor::HPIVOT}},
        {nullptr, {Anchor::VPIVOT, Anchor::HPIVOT}},
    };
    for (Case const& c : cases)
    {
        Anchor a(Anchor::VPIVOT, Anchor::HPIVOT);
        a.fromString(c.keyword);
        EXPECT_EQ(a, c.expected) << (c.keyword ? c.keyword : "null");
    }
}

TEST(Anchor, BothHalvesAreSetOneKeywordAtATime)
{
    Anchor a;
    a.fromString("BOTTOM");
    a.fromString("LEFT");
    // Compared as plain numbers, so giving BOTTOM or LEFT another value fails here even if the
    // names stay.
    EXPECT_EQ(a.vertical(), 2);
    EXPECT_EQ(a.horizontal(), 0);
}

TEST(Anchor, AnUnknownKeywordThrowsAndChangesNothing)
{
    // Keywords match exactly: another case, a trailing space or a longer word that starts with a
    // keyword is refused.
    for (char const* keyword : {"left", "Top", "CENTER", "TOP ", "TOPLEFT"})
    {
        Anchor a(Anchor::BOTTOM, Anchor::RIGHT);
        EXPECT_EQ(testsupport::thrownMessage<lang::Exception>([&] { a.fromString(keyword); }),
                  std::string("Invalid anchor: ") + keyword);
        EXPECT_EQ(a, Anchor(Anchor::BOTTOM, Anchor::RIGHT));
    }
}
