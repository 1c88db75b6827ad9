/*
 * Rewrites the user defaults as text while one settings object stays alive, and checks which type
 * each key has and what the getters return.
 */
#include "PlatformFixture.h"
#include <pf/AppSettings.h>

namespace
{
TEST_F(PlatformFixture, AppSettingsReadTheUserDefaults)
{
    writeDefaults("locale = \"de_DE\"\nnotifications = false\nnotificationsSound = true\n");
    lang::Ptr<pf::AppSettings> settings = new pf::AppSettings;
    EXPECT_TRUE(settings->isString("locale"));
    EXPECT_EQ(settings->getString("locale"), "de_DE");
    EXPECT_TRUE(settings->isBoolean("notifications"));
    EXPECT_FALSE(settings->isString("notifications"));
    EXPECT_FALSE(settings->getBoolean("notifications"));
    EXPECT_TRUE(settings->getBoolean("notificationsSound"));
    // An absent key has neither type, and the getters answer false and an empty string rather than
    // failing, so a caller needs isBoolean to tell an unset flag from one that is false.
    EXPECT_FALSE(settings->isBoolean("missing"));
    EXPECT_FALSE(settings->isString("missing"));
    EXPECT_FALSE(settings->getBoolean("missing"));
    EXPECT_EQ(settings->getString("missing"), "");

    // Each read synchronises, so a change made meanwhile is seen.
    writeDefaults("locale = \"auto\"\n");
    EXPECT_EQ(settings->getString("locale"), "auto");
    EXPECT_FALSE(settings->isBoolean("notifications"));
}
} // namespace
