/*
 * Checks how language codes become locale codes, first one by one and then for the list of
 * preferred languages taken from the environment.
 */
#include "PlatformFixture.h"
#include <pf/Locale.h>
#include <cstdlib>

namespace
{
TEST(Locale, LanguageCodesMapToLocaleCodes)
{
    struct Case
    {
        char const* code;
        char const* expected;
    } const cases[] = {
        {"en", "en_EN"},       {"de", "de_DE"},       {"EN", "en_EN"},   {"pt-PT", "pt_PT"}, {"zh-Hans", "zh_CN"},
        {"zh-Hant", "zh_TW"},  {"es-419", "es_419"},  {"en-GB", "en_GB"}, {"zh-Hans-CN", "zh_Hans_CN"}, {"fil", "fil"},
        {"", ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(pf::Locale::mapLanguage(c.code), c.expected) << '"' << c.code << '"';
}

class LocaleEnvironment : public PlatformFixture
{
protected:
    char const* const m_names[3] = {"LANGUAGE", "LC_ALL", "LANG"};
    std::string m_saved[3];
    // Records whether each variable existed, because an empty value and an unset one both save as
    // an empty string but must be restored differently.
    bool m_had[3];

    LocaleEnvironment()
    {
        for (int i = 0; i < 3; ++i)
        {
            char const* v = std::getenv(m_names[i]);
            m_had[i] = v != nullptr;
            m_saved[i] = v ? v : "";
        }
    }
    ~LocaleEnvironment() override
    {
        for (int i = 0; i < 3; ++i)
            m_had[i] ? ::setenv(m_names[i], m_saved[i].c_str(), 1) : ::unsetenv(m_names[i]);
    }
};

TEST_F(LocaleEnvironment, PreferredLanguagesComeFromTheEnvironment)
{
    ::setenv("LANGUAGE", "pt_PT:zh_TW", 1);
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "de_AT.UTF-8", 1);
    lang::Ptr<pf::Locale> locale = new pf::Locale;
    // LANGUAGE comes before LANG, the encoding suffix is dropped, and duplicates stay in the list.
    // de_AT is followed by the plain language's de_DE.
    EXPECT_EQ(locale->getPreferedLanguages(), (std::vector<std::string>{"pt_PT", "pt_PT", "zh_TW", "de_AT", "de_DE"}));

    ::unsetenv("LANGUAGE");
    ::setenv("LANG", "C", 1);
    // \"C\" names no language, so the list falls back to en_EN. The same object sees the change
    // because it reads the environment on each call.
    EXPECT_EQ(locale->getPreferedLanguages(), std::vector<std::string>{"en_EN"});
}
} // namespace
