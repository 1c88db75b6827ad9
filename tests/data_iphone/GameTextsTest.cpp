#include "GameDataFixture.h"
#include <game/IFont.h>
#include <game/TextGroup.h>
#include <game/TextGroupSet.h>
#include <string>
#include <vector>

namespace
{
class GameTextsTest : public gamedatatest::GameDataFixture
{
protected:
    game::TextGroupSet* texts = nullptr;

    void SetUp() override
    {
        GameDataFixture::SetUp();
        texts = res->createTextGroupSet("localization/TEXTS_BASIC.text", false);
    }
};

// The ids the scripts draw.
std::vector<std::string> const ids = {
    "GAME_TITLE", "MENU_PLAY", "MENU_RESUME", "MENU_AGAIN", "MENU_SETTINGS", "MENU_BACK", "SETTINGS_SOUND",
    "SETTINGS_ON", "SETTINGS_OFF", "SETTINGS_VOLUME", "HUD_BEST", "HUD_TOTAL", "HINT_CONTROLS", "HINT_GOAL",
    "ROUND_OVER", "ROUND_RESULT", "ROUND_NEW_BEST", "WALK_BLOCKED", "OBJ_HOUSE", "OBJ_OAK", "OBJ_PINE", "OBJ_WELL",
    "OBJ_BARN", "OBJ_GEM", "OBJ_WALKER", "DESC_HOUSE", "DESC_OAK", "DESC_PINE", "DESC_WELL", "DESC_BARN", "DESC_GEM",
    "DESC_WALKER"};
} // namespace

// The engine picks the locale among the codes of this set, by the system's languages, which
// the platform gives as en_EN, de_DE and so on.
TEST_F(GameTextsTest, HoldsEnglishAndGermanForEveryIdTheScriptsUse)
{
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->getLocales(), (std::vector<std::string>{"en_EN", "de_DE"}));
    std::vector<std::string> english;
    for (std::string const& locale : texts->getLocales())
    {
        game::TextGroup* group = texts->loadTextGroup(locale);
        ASSERT_NE(group, nullptr) << locale;
        for (std::string const& id : ids)
        {
            // An id without a text reads as the id itself.
            ASSERT_EQ(group->getTexts().count(id), 1u) << locale << " " << id;
            EXPECT_NE(group->get(id), id) << locale << " " << id;
            EXPECT_FALSE(group->get(id).empty()) << locale << " " << id;
        }
        if (locale == "en_EN")
        {
            for (std::string const& id : ids)
                english.push_back(group->get(id));
            continue;
        }
        // The title is a name and may stay as it is.
        for (std::size_t k = 0; k < ids.size(); ++k)
        {
            if (ids[k] != "GAME_TITLE")
            {
                EXPECT_NE(group->get(ids[k]), english[k]) << "not translated: " << ids[k];
            }
        }
    }
}

// A character without a glyph is skipped when drawn: every text must be drawable in both fonts.
TEST_F(GameTextsTest, EveryTextHasItsGlyphsInBothFonts)
{
    ASSERT_NE(texts, nullptr);
    for (char const* file : {"fonts/dejavu-sans-16.font", "fonts/dejavu-sans-bold-32.font"})
    {
        game::IFont* font = res->createBitmapFont(file, false);
        ASSERT_NE(font, nullptr) << file;
        for (std::string const& locale : texts->getLocales())
            for (auto const& text : texts->loadTextGroup(locale)->getTexts())
                EXPECT_EQ(font->filter(text.second), text.second) << file << " " << locale << " " << text.first;
        // Numbers and times that the scripts draw.
        EXPECT_EQ(font->filter("0123456789:"), "0123456789:") << file;
    }
}
