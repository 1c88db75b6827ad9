/*
 * Loads an animation from a JSON file written into a test bundle, with an application whose data
 * path is set to data_iphone. A good file yields its action and clip; a missing one throws and
 * leaves the animation without actions.
 */
#include "../framework/RecordingApp.h"
#include "BundleFixture.h"
#include <game/Animation.h>
#include <game/animation/Clip.h>
#include <game/animation/loadAnimationFromFile.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class LoadAnimationFromFileTest : public gametest::BundleFixture
{
protected:
    // m_os and m_hooks have to stay above m_app, whose initializer uses them.
    FakeOS m_os;
    std::vector<std::string> m_hooks;
    RecordingApp m_app{&m_os, m_hooks};
    lang::Ptr<game::Animation> m_animation = new game::Animation();

    void SetUp() override
    {
        BundleFixture::SetUp();
        m_app.setDataPath("data_iphone");
    }
};

TEST_F(LoadAnimationFromFileTest, ReadsTheFileBelowTheApplicationsDataFolder)
{
    std::string const text = R"({"hero": {"actions": {"wave": {"arm": {"tl": {"rotation": ["CurveFloat", 1, [[0, 0, 0]]]}}}}}})";
    write("data_iphone/anims/hero.json", std::vector<char>(text.begin(), text.end()));

    ::testing::internal::CaptureStdout();
    // The name is given without data_iphone, which the application's data path supplies. The
    // capture ends before the first ASSERT, as that may leave the test early with the output still
    // caught.
    bool const loaded = game::animation::loadAnimationFromFile(m_animation.ptr(), "anims/hero.json");
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(m_animation->findAction("wave"), 0);
    ASSERT_EQ(m_animation->getActionClipCount(0), 1);
    EXPECT_EQ(m_animation->getActionClip(0, 0)->getName(), "arm");
}

TEST_F(LoadAnimationFromFileTest, MissingFileThrows)
{
    EXPECT_THROW(game::animation::loadAnimationFromFile(m_animation.ptr(), "anims/none.json"), io::IOException);
    EXPECT_EQ(m_animation->getActionCount(), 0);
}
} // namespace
