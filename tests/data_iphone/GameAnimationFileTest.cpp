/*
 * Loads the committed animation data with the game's JSON loader and checks that the actions bob
 * and sway hold the expected clips and timelines. Standard output is captured around the load, so
 * an error that is only logged fails the test too. clipNames turns an action into a list of names,
 * so a wrong name, count or order shows up in a single comparison.
 */
#include <game/Animation.h>
#include <game/animation/Clip.h>
#include <io/FileInputStream.h>
#include <lang/Ptr.h>
#include <mockup/AnimationResource.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> clipNames(game::Animation const& animation, std::string const& action)
{
    std::vector<std::string> names;
    int const id = animation.findAction(action);
    // A negative id ends the loop before a clip is asked for, so an unknown action gives an empty
    // list and a readable mismatch.
    for (int c = 0; id >= 0 && c < animation.getActionClipCount(id); ++c)
        names.push_back(animation.getActionClip(id, c)->getName());
    return names;
}
} // namespace

// Each clip is bound to the part of an object whose name it has: the scripts name gem parts
// "gem" and "shadow", and tree parts after their sprites.
TEST(GameAnimationFile, HoldsTheActionsTheScriptsPlay)
{
    lang::Ptr<game::Animation> animation = new game::Animation();
    io::FileInputStream in(std::string(ORVANE_DATA_DIR) + "/levels/animations.json");
    ::testing::internal::CaptureStdout();
    bool const loaded = mockup::AnimationResource::loadAnimationJSON(animation.ptr(), &in);
    std::string const log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    EXPECT_EQ(clipNames(*animation, "bob"), (std::vector<std::string>{"gem", "shadow"}));
    EXPECT_EQ(clipNames(*animation, "sway"), (std::vector<std::string>{"TREE_OAK_CROWN", "TREE_PINE_CROWN"}));
    int const bob = animation->findAction("bob");
    ASSERT_GE(bob, 0);
    EXPECT_NE(animation->getActionClip(bob, 0)->findTimeline("translation"), nullptr);
    EXPECT_NE(animation->getActionClip(bob, 1)->findTimeline("scale"), nullptr);
    int const sway = animation->findAction("sway");
    ASSERT_GE(sway, 0);
    EXPECT_NE(animation->getActionClip(sway, 0)->findTimeline("rotation"), nullptr);
}
