/*
 * Checks host::UserDefaults against a real text file in a temporary folder, sometimes written by
 * the object itself and sometimes by hand through writeDefaults. Changes reach the file, and
 * outside edits reach the object, when synchronize is called. What landed on disk is therefore
 * checked by opening a second object on the same path, which reads the file without being asked to
 * synchronize.
 */
#include <host/UserDefaults.h>
#include <lang/Exception.h>
#include <lang/Ptr.h>
#include <SyncRecorder.h>
#include <TempDir.h>
#include <Throws.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using host::UserDefaults;
using testsupport::TempDir;

namespace
{
class UserDefaultsFile : public ::testing::Test
{
protected:
    TempDir m_dir;
    // Built from m_dir, so it has to stay declared after it. The "state" folder does not exist yet
    // at this point.
    std::string m_path = m_dir.file("state/user-defaults");

    lang::Ptr<UserDefaults> open() { return new UserDefaults(m_path); }
    // The result of mkdir is ignored because the table tests call this once per case, and from the
    // second case on the folder is already there.
    void writeDefaults(std::string const& text)
    {
        ::mkdir(m_dir.file("state").c_str(), 0700);
        m_dir.write("state/user-defaults", text);
    }
};

TEST_F(UserDefaultsFile, MissingFileHoldsNothing)
{
    lang::Ptr<UserDefaults> defaults = open();
    defaults->synchronize();
    EXPECT_FALSE(defaults->contains("notifications"));
    EXPECT_FALSE(defaults->boolForKey("notifications"));
    EXPECT_EQ(defaults->stringForKey("locale"), "");
    // Synchronizing with nothing set must not create the folder.
    EXPECT_FALSE(m_dir.exists("state"));
}

TEST_F(UserDefaultsFile, ValuesSurviveAWriteAndAFreshRead)
{
    lang::Ptr<UserDefaults> defaults = open();
    defaults->setBool("notifications", false);
    defaults->setBool("notificationsSound", true);
    // Quotes, a backslash, a line break and a tab would each break a format of one quoted value
    // per line unless they are escaped on writing and restored on reading.
    defaults->setString("locale", "say \"hi\"\\\n\tbye");
    defaults->setNumber("volume", 0.1);
    defaults->synchronize();
    // Written through a temporary file that does not stay behind.
    EXPECT_EQ(m_dir.list(), std::vector<std::string>{"state"});

    lang::Ptr<UserDefaults> again = open();
    // boolForKey gives false for a missing key as well, so only contains can tell that the false
    // was really stored.
    EXPECT_TRUE(again->contains("notifications"));
    EXPECT_FALSE(again->isString("notifications"));
    EXPECT_FALSE(again->boolForKey("notifications"));
    EXPECT_TRUE(again->boolForKey("notificationsSound"));
    EXPECT_TRUE(again->isString("locale"));
    EXPECT_EQ(again->stringForKey("locale"), "say \"hi\"\\\n\tbye");
    EXPECT_EQ(again->stringForKey("volume"), "0.1");
    EXPECT_EQ(again->stringForKey("notificationsSound"), "1");

    again->remove("locale");
    again->synchronize();
    EXPECT_FALSE(open()->contains("locale"));
}

TEST_F(UserDefaultsFile, AWriteSyncsTheFileAndThenItsFolder)
{
    // Without the folder synced, the renamed file may be gone after a power cut.
    testsupport::SyncRecorder syncs;
    lang::Ptr<UserDefaults> defaults = open();
    defaults->setBool("notifications", true);
    defaults->synchronize();
    EXPECT_TRUE(syncs.synced(m_path));
    EXPECT_TRUE(syncs.synced(m_dir.file("state")));
}

TEST_F(UserDefaultsFile, ReadsEditsMadeOutsideOnSynchronize)
{
    lang::Ptr<UserDefaults> defaults = open();
    EXPECT_FALSE(defaults->contains("notifications"));
    // Covers a comment, an empty line, spaces around the key and value, a carriage return before
    // the line feed, and an entry with no spaces at all.
    writeDefaults("# comment\n\n  notifications = false  \r\nlocale=\"de_DE\"\n");
    EXPECT_FALSE(defaults->contains("notifications")) << "read only on synchronize";
    defaults->synchronize();
    EXPECT_TRUE(defaults->contains("notifications"));
    EXPECT_EQ(defaults->stringForKey("locale"), "de_DE");
}

TEST_F(UserDefaultsFile, StringsAndNumbersReadAsBooleans)
{
    // Quoted text counts as true for yes or true in either case shown, or for a number that is not
    // zero: "  7" skips its spaces, "-0009" its sign and zeros, while "x1" stops at the letter and
    // is false.
    struct Case
    {
        char const* value;
        bool expected;
    } const cases[] = {
        {"\"YES\"", true}, {"\"yes\"", true}, {"\"true\"", true}, {"\"  7\"", true}, {"\"-0009\"", true},
        {"\"NO\"", false}, {"\"0\"", false}, {"\"\"", false},     {"\"false\"", false}, {"\"x1\"", false},
        {"1", true},       {"0", false},     {"-2.5", true},      {"true", true},       {"false", false},
    };
    for (Case const& c : cases)
    {
        writeDefaults(std::string("key = ") + c.value + "\n");
        lang::Ptr<UserDefaults> defaults = open();
        EXPECT_EQ(defaults->boolForKey("key"), c.expected) << c.value;
    }
}

TEST_F(UserDefaultsFile, MalformedLinesAreSkippedAndLogged)
{
    struct Case
    {
        char const* line;
    } const cases[] = {{"notifications"}, {"= true"}, {"key = yes"}, {"key = \"open"}, {"key = \"a\"b\""},
                       {"key = \"bad \\q\""}, {"key = 1e999"}, {"key ="}};
    for (Case const& c : cases)
    {
        writeDefaults(std::string("# first\n") + c.line + "\nlocale = \"de\"\n");
        lang::Ptr<UserDefaults> defaults = open();
        ::testing::internal::CaptureStdout();
        defaults->synchronize();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(),
                  "Skipping malformed line 2 in " + m_path + ": " + c.line + "\n");
        EXPECT_EQ(defaults->stringForKey("locale"), "de") << c.line;
    }
}
} // namespace
