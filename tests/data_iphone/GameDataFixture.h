#ifndef TESTS_DATA_IPHONE_GAMEDATAFIXTURE_H
#define TESTS_DATA_IPHONE_GAMEDATAFIXTURE_H

#include <game/Resources.h>
#include <gr/FakeContext.h>
#include <io/detail/Roots.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>

namespace gamedatatest
{
/** The registry over the recording context, reading the committed data folder as the game does. */
class GameDataFixture : public ::testing::Test
{
protected:
    lang::Ptr<testsupport::FakeContext> ctx = new testsupport::FakeContext(640, 960);
    lang::Ptr<game::Resources> res;

    void SetUp() override
    {
        io::detail::setBundlePath(ORVANE_DATA_DIR);
        res = new game::Resources(ctx);
    }

    void TearDown() override
    {
        res = nullptr;
        io::detail::setBundlePath(".");
    }
};
} // namespace gamedatatest

#endif
