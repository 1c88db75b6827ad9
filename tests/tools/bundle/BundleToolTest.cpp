/*
 * Tests the bundle tool from its parts up to its command line: packing one script into an archive,
 * refusing scripts that do not compile, and writing a bundle file. Results are read back through
 * ZipFileInputStream and BundleScripts, so writer and reader are checked against each other. The
 * command line tests share a fixture that runs the tool in this process and points the bundle path
 * at a temporary folder. The last test loads scripts from the bundled data folder instead.
 */
#include <BundleScripts.h>
#include <ProductKeys.h>
#include <bundletool/BundleBuilder.h>
#include <bundletool/ScriptCheck.h>
#include <bundletool/SevenZipWriter.h>
#include <datatool/Error.h>
#include <io/ByteArrayInputStream.h>
#include <io/ZipFileInputStream.h>
#include <io/detail/Roots.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <EnvironmentSetting.h>
#include <TempDir.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sstream>

namespace
{
using ::testing::HasSubstr;
typedef std::vector<unsigned char> Bytes;

std::vector<char> charsOf(std::string const& text)
{
    return std::vector<char>(text.begin(), text.end());
}

std::string entryText(io::ZipFileInputStream& zip, int index)
{
    lang::Ptr<io::ZipEntryInputStream> const entry = zip.getEntryStream(index);
    char const* data = static_cast<char const*>(entry->data());
    // An entry without data gives an empty string, since a string must not be built from a null
    // pointer. Taking the length from the stream keeps zero bytes inside the text.
    return data ? std::string(data, static_cast<size_t>(entry->available())) : std::string();
}

// The bundle key setting for one test.
class KeySetting : public testsupport::EnvironmentSetting
{
public:
    explicit KeySetting(char const* value) : testsupport::EnvironmentSetting(ProductKeys::BUNDLE_KEY_SETTING, value) {}
};

TEST(SevenZipWriter, TheArchiveHoldsOneEntryThatReadsBack)
{
    // The loop makes about 770,000 characters of similar but not identical lines, such as "score3
    // = 21".
    std::string big;
    for (int i = 0; i < 40000; ++i)
        big += "score" + std::to_string(i) + " = " + std::to_string(i * 7) + "\n";
    // The last name is written as two literals because a hex escape takes in every hex digit that
    // follows, and the "e" would count as one. Its text has an explicit length of 3, or it would
    // end at the zero byte.
    struct Case
    {
        char const* what;
        std::string name;
        std::string text;
    } const cases[] = {
        {"a script", "gamelogic.lua", "started = true\n"},
        {"an empty script", "empty.lua", ""},
        {"a long script", "levels.lua", big},
        {"zero bytes and a name beyond ASCII", "gr\xC3\xBC\xC3\x9F" "e.lua", std::string("a\0b", 3)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes const archive = bundletool::packOneEntry(c.name, charsOf(c.text));
        io::ByteArrayInputStream in(archive.data(), static_cast<int>(archive.size()));
        io::ZipFileInputStream zip(in, io::ZipFileInputStream::FILEFORMAT_7Z);
        // This one stops the test on failure, as reading entry 0 below needs the entry to be
        // there.
        ASSERT_EQ(zip.entryNames(), std::vector<std::string>{c.name});
        EXPECT_TRUE(entryText(zip, 0) == c.text);
    }
}

TEST(ScriptCheck, AScriptThatDoesNotCompileIsRefusedWithItsFileAndLine)
{
    struct Case
    {
        char const* what;
        std::string text;
        std::string refusal;
    } const cases[] = {
        {"a syntax error", "a = 1\nb = = 2\n", "scripts/x.lua:2: unexpected symbol near '='"},
        {"an unfinished block", "function f()\n  return 1\n", "scripts/x.lua:3: 'end' expected (to close 'function' at line 1) near '<eof>'"},
        {"an unfinished string", "a = 'open\n", "scripts/x.lua:1: unfinished string near ''open'"},
        {"a binary chunk", "\033Lua\x51", "scripts/x.lua: a binary Lua chunk, not a script"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        try
        {
            bundletool::checkScript("scripts/x.lua", charsOf(c.text));
            // Reached only when checkScript returns normally; without it, a case that throws
            // nothing would pass.
            ADD_FAILURE() << "accepted";
        }
        catch (datatool::Error const& e)
        {
            EXPECT_EQ(e.what(), c.refusal);
        }
    }
    // Compiling runs nothing: a script that would fail when run passes.
    EXPECT_NO_THROW(bundletool::checkScript("scripts/y.lua", charsOf("error('not now')\n")));
    EXPECT_NO_THROW(bundletool::checkScript("scripts/y.lua", charsOf("")));
}

class BundleCommandLineTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    std::string m_out;
    std::string m_err;

    void SetUp() override { io::detail::setBundlePath(m_dir.path()); }
    // The bundle path outlives the fixture, so it is put back for the tests that follow.
    void TearDown() override { io::detail::setBundlePath("."); }

    // Both output strings are replaced on each run, so they describe the latest call only.
    int run(std::vector<std::string> const& args)
    {
        std::ostringstream out, err;
        int const status = bundletool::runCommandLine(args, out, err);
        m_out = out.str();
        m_err = err.str();
        return status;
    }

    /** The Lua text the game finds in the bundle file at name. */
    std::string bundledText(std::string const& name, Bytes const& key)
    {
        std::vector<char> const text = BundleScripts(key).scriptOf(name);
        return std::string(text.begin(), text.end());
    }
};

TEST_F(BundleCommandLineTest, AScriptBecomesABundleFileTheGameReadsWithTheKeySetting)
{
    std::string const script = "levels = { 'forest', 'cave' }\n";
    m_dir.write("levels.lua", script);
    ASSERT_EQ(run({m_dir.file("levels.lua"), m_dir.file("levels.bundle")}), 0) << m_err;
    EXPECT_EQ(m_err, "");
    EXPECT_EQ(bundledText("levels.bundle", ProductKeys::bundleKey()), script);

    // The key has 32 characters, 26 letters and 6 digits, the length the setting must have. The
    // first bundle is written and read before the setting is made, so that half uses the key
    // bundleKey() gives without it.
    std::string const key = "abcdefghijklmnopqrstuvwxyz012345";
    KeySetting const setting(key.c_str());
    ASSERT_EQ(run({m_dir.file("levels.lua"), m_dir.file("other.bundle")}), 0) << m_err;
    EXPECT_EQ(bundledText("other.bundle", Bytes(key.begin(), key.end())), script);
    // The script is the same in both files, so a difference shows that the setting changed what
    // was written.
    EXPECT_NE(m_dir.read("other.bundle"), m_dir.read("levels.bundle"));
}

TEST_F(BundleCommandLineTest, FailuresWriteNothing)
{
    m_dir.write("broken.lua", "a = 1\nif then\n");
    m_dir.write("good.lua", "a = 1\n");
    // The length 8 is given because the data contains a zero byte, which would otherwise cut it
    // short.
    m_dir.write("binary.lua", std::string("\033Lua\x51\0\1\4", 8));
    // Status 1 stands for work that failed, with a message naming the file; status 2 stands for
    // wrong arguments, answered with the usage text.
    struct Case
    {
        char const* what;
        std::vector<std::string> args;
        int status;
        std::string message;
    } const cases[] = {
        {"a script that does not compile", {m_dir.file("broken.lua"), m_dir.file("out.bundle")}, 1,
         "orvane-bundle: " + m_dir.file("broken.lua") + ":2: unexpected symbol near 'then'\n"},
        {"a binary chunk", {m_dir.file("binary.lua"), m_dir.file("out.bundle")}, 1,
         "orvane-bundle: " + m_dir.file("binary.lua") + ": a binary Lua chunk, not a script\n"},
        {"a missing script", {m_dir.file("none.lua"), m_dir.file("out.bundle")}, 1,
         "orvane-bundle: cannot read " + m_dir.file("none.lua") + "\n"},
        {"an output in no folder", {m_dir.file("good.lua"), m_dir.file("no/out.bundle")}, 1,
         "orvane-bundle: cannot write " + m_dir.file("no/out.bundle") + "\n"},
        {"one name", {m_dir.file("good.lua")}, 2, bundletool::usage()},
        {"three names", {m_dir.file("good.lua"), "a", "b"}, 2, bundletool::usage()},
        {"an option", {"--key", "x"}, 2, bundletool::usage()},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_EQ(m_err, c.message);
        // Only the three input files may remain. The cases share one folder, so a file left by one
        // case makes the later ones fail as well.
        std::vector<std::string> const left = {"binary.lua", "broken.lua", "good.lua"};
        EXPECT_EQ(m_dir.list(), left);
    }
}

TEST_F(BundleCommandLineTest, AMalformedKeySettingIsReportedWithoutTheKey)
{
    m_dir.write("good.lua", "a = 1\n");
    // This value is 23 characters long and has blanks, so it breaks both parts of the rule.
    // Comparing the whole message below also proves that the value is not repeated in it.
    KeySetting const setting("my secret but too short");
    EXPECT_EQ(run({m_dir.file("good.lua"), m_dir.file("out.bundle")}), 1);
    EXPECT_EQ(m_err, "orvane-bundle: The setting ORVANE_BUNDLE_KEY must hold 32 printable characters without blanks\n");
    EXPECT_EQ(m_dir.list(), std::vector<std::string>{"good.lua"});
}

TEST_F(BundleCommandLineTest, HelpNamesTheKeySetting)
{
    EXPECT_EQ(run({"--help"}), 0);
    // Help that was asked for goes to the normal output with status 0, while the usage text for
    // wrong arguments goes to the error output.
    EXPECT_EQ(m_out, bundletool::usage());
    EXPECT_THAT(m_out, HasSubstr("ORVANE_BUNDLE_KEY"));
}

TEST(BundledData, TheDataBuildsScriptsLoadWithTheProgramsKey)
{
    io::detail::setBundlePath(ORVANE_BUNDLED_DATA);
    lua::LuaState lua;
    BundleScripts const scripts(ProductKeys::bundleKey());
    lua::LuaTable game(&lua);
    EXPECT_TRUE(scripts.compile("scripts/gamelogic.lua", game));
    // Shows that the script's assignment reached the game table, beyond compile returning true.
    EXPECT_TRUE(game.isBoolean("started"));
    EXPECT_TRUE(scripts.load("gamecenter/leaderboards.lua", "scripts/gamecenter/leaderboards.lua", game, "leaderboards"));
    EXPECT_EQ(game.getTable("leaderboards").getTable("weekly").getString("id"), "board.weekly");
    // No fixture restores the path here. The checks above are EXPECTs, which carry on after a
    // failure, so this line is still reached.
    io::detail::setBundlePath(".");
}
} // namespace
