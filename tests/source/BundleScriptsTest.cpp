/*
 * Checks how BundleScripts turns encrypted bundle files into Lua tables. Each test writes bundles
 * to a temporary folder that acts as the bundle path, loads them and looks at the tables that
 * result. load and loadObject run a script either in a given table or in a new one stored under a
 * key, and compile runs the main script in its environment. Failures return false and print a log,
 * which the tests capture and compare.
 */
#include <BundleScripts.h>
#include <bundletool/BundleBuilder.h>
#include <bundletool/SevenZipWriter.h>
#include <encrypt.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <TempDir.h>
#include <Throws.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{
using ::testing::EndsWith;
using ::testing::HasSubstr;
typedef std::vector<unsigned char> Bytes;

Bytes bytesOf(std::string const& text)
{
    return Bytes(text.begin(), text.end());
}

std::vector<char> charsOf(std::string const& text)
{
    return std::vector<char>(text.begin(), text.end());
}

// The order of the members matters: m_scripts is built from m_key and m_game from m_lua, so each
// must stand after what it uses. Destruction runs in reverse, so m_game is gone before its Lua
// state closes.
class BundleScriptsTest : public ::testing::Test
{
protected:
    testsupport::TempDir m_bundle;
    lua::LuaState m_lua;
    Bytes const m_key = bytesOf("BundleKeyOfTheTests0123456789abc");
    BundleScripts const m_scripts{m_key};
    lua::LuaTable m_game{&m_lua};

    BundleScriptsTest() { ::mkdir(m_bundle.file("scripts").c_str(), 0755); }
    // The bundle path is global state, so TearDown puts it back for tests that run later in the
    // same process.
    void SetUp() override { io::detail::setBundlePath(m_bundle.path()); }
    void TearDown() override { io::detail::setBundlePath("."); }

    void writeFile(std::string const& name, Bytes const& bytes) const
    {
        m_bundle.write(name, std::string(bytes.begin(), bytes.end()));
    }

    /** The bundle file of the script, as the data build makes it. */
    void writeBundle(std::string const& name, std::string const& script) const
    {
        writeFile(name, bundletool::buildBundle(name, charsOf(script), m_key));
    }

    /** Entry bytes that the build would refuse, packed and encrypted all the same. */
    void writeRawBundle(std::string const& name, std::string const& entry) const
    {
        Bytes cipher;
        // encrypt returns 1 on success. A failed ASSERT leaves only this helper, not the calling
        // test.
        ASSERT_EQ(encrypt(m_key, bundletool::packOneEntry("entry.lua", charsOf(entry)), cipher), 1);
        writeFile(name, cipher);
    }

    void run(std::string const& code)
    {
        io::ByteArrayInputStream in(code.data(), static_cast<int>(code.size()));
        m_lua.compile(in, "test", nullptr);
    }

    // Calls must not be nested, since googletest allows one capture of standard output at a time.
    template <class F>
    static std::string logOf(F&& f)
    {
        ::testing::internal::CaptureStdout();
        f();
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(BundleScriptsTest, AScriptAddsItsFieldsToTheTargetAndKeepsTheOthers)
{
    writeBundle("scripts/levels.lua", "levels = { 'forest', 'cave' }\nscore = 3\n");
    // score exists beforehand and is set by the script too, while kept is not: the first must
    // change to 3 and the second must survive.
    m_game.setNumber("score", 1);
    m_game.setString("kept", "yes");
    EXPECT_TRUE(m_scripts.load("levels.lua", "scripts/levels.lua", m_game, ""));
    EXPECT_EQ(m_game.getNumber("score"), 3);
    EXPECT_EQ(m_game.getString("kept"), "yes");
    EXPECT_EQ(m_game.getTable("levels").size(), 2);
}

TEST_F(BundleScriptsTest, UnderAKeyTheScriptFillsANewTableThatReplacesTheField)
{
    ::mkdir(m_bundle.file("scripts/gamecenter").c_str(), 0755);
    writeBundle("scripts/gamecenter/leaderboards.lua", "weekly = 'board.weekly'\ncount = 2\n");
    lua::LuaTable old(&m_lua);
    old.setString("stale", "x");
    m_game.setTable("leaderboards", old);
    // The game table and the script both have a count. It must stay 7 here and be 2 in the new
    // table, which shows that the script's globals do not leak into the game table.
    m_game.setNumber("count", 7);
    EXPECT_TRUE(m_scripts.load("gamecenter/leaderboards.lua", "scripts/gamecenter/leaderboards.lua", m_game,
                               "leaderboards"));
    lua::LuaTable const boards = m_game.getTable("leaderboards");
    EXPECT_EQ(boards.getString("weekly"), "board.weekly");
    EXPECT_EQ(boards.getNumber("count"), 2);
    EXPECT_TRUE(boards.isNil(0) && !boards.isString("stale"));
    EXPECT_EQ(m_game.getNumber("count"), 7);
    // The field now refers to another table; the old one is not emptied, so code still holding it
    // sees its former contents.
    EXPECT_EQ(old.getString("stale"), "x");
}

TEST_F(BundleScriptsTest, IntoAnObjectTheScriptSeesTheGameTable)
{
    // One script covers the names an object script can reach: it reads and writes the game table
    // through gamelua, its own table through this, and the Lua globals through _G.
    writeBundle("scripts/menu.lua", "title = gamelua.name .. ' menu'\ngamelua.visited = this.title\nglobal = _G.type ~= nil\n");
    m_game.setString("name", "Orvane");
    lua::LuaTable target(&m_lua);
    EXPECT_TRUE(m_scripts.loadObject("menu.lua", "scripts/menu.lua", target, "menu", m_game));
    lua::LuaTable const menu = target.getTable("menu");
    EXPECT_EQ(menu.getString("title"), "Orvane menu");
    EXPECT_TRUE(menu.getBoolean("global"));
    EXPECT_TRUE(menu.isTable("this"));
    EXPECT_TRUE(menu.isTable("_G"));
    EXPECT_EQ(m_game.getString("visited"), "Orvane menu");

    // Without a key the script runs in the target itself, which needs no game table.
    writeBundle("scripts/plain.lua", "x = 1\n");
    lua::LuaTable plain(&m_lua);
    EXPECT_TRUE(m_scripts.loadObject("plain.lua", "scripts/plain.lua", plain, "", m_game));
    EXPECT_EQ(plain.getNumber("x"), 1);
    // A size of 1 means that x is the only field, so this and _G were not added to the target.
    EXPECT_EQ(plain.size(), 1);
}

TEST_F(BundleScriptsTest, AFileThatDoesNotLoadIsLoggedAndStoresNothing)
{
    Bytes cipher;
    // Encrypted with the right key, so decryption succeeds and the failure comes from opening the
    // archive.
    ASSERT_EQ(encrypt(m_key, bytesOf("just some words"), cipher), 1);
    writeFile("scripts/words.lua", cipher);
    // The length 12 is given because the literal contains a zero byte, where a plain conversion to
    // a string would stop. With 20 zero bytes added, the archive is 32 bytes long.
    Bytes emptyArchive = bytesOf(std::string("7z\xBC\xAF\x27\x1C\x00\x04\x8D\x9B\xD5\x0F", 12) + std::string(20, '\0'));
    Bytes emptyCipher;
    ASSERT_EQ(encrypt(m_key, emptyArchive, emptyCipher), 1);
    writeFile("scripts/empty.lua", emptyCipher);
    writeBundle("scripts/other.lua", "a = 1\n");
    Bytes const other = bytesOf(m_bundle.read("scripts/other.lua"));
    // A valid bundle without its last byte must give the same message as a wrong key.
    writeFile("scripts/cut.lua", Bytes(other.begin(), other.end() - 1));
    Bytes wrongKey;
    // This key has the same length as the fixture's, so only its content can make decryption fail.
    ASSERT_EQ(encrypt(bytesOf("another key of thirty-two bytes!"), bundletool::packOneEntry("x.lua", charsOf("a = 1")),
                      wrongKey),
              1);
    writeFile("scripts/wrongkey.lua", wrongKey);
    writeRawBundle("scripts/syntax.lua", "a = = 1");
    // The test's own Lua state makes the binary chunk, so its format fits the interpreter and the
    // refusal is not due to a version mismatch.
    writeRawBundle("scripts/binary.lua", [&] {
        run("chunk = string.dump(loadstring('a = 1'))");
        return m_lua.globals().getString("chunk");
    }());
    // Fails only on its second line, after first has been set, which shows what a partly run
    // script leaves behind.
    writeBundle("scripts/fails.lua", "first = 1\nlocal x = nil + 1\n");

    std::string const root = m_bundle.path() + "/scripts/";
    // The cases fail at different stages: opening, decrypting, unpacking, compiling and running.
    // The expected texts hold the full path below the bundle folder, while the line before them in
    // the log names the file as the caller gave it.
    struct Case
    {
        char const* file;
        std::string failure;
    } const cases[] = {
        {"missing.lua", "Failed to open " + root + "missing.lua"},
        {"wrongkey.lua", "Can't decrypt " + root + "wrongkey.lua: the key is wrong or the file is damaged"},
        {"cut.lua", "Can't decrypt " + root + "cut.lua: the key is wrong or the file is damaged"},
        {"words.lua", "Error opening 7zip file. Error 17"},
        {"empty.lua", root + "empty.lua holds an archive without entries"},
        {"syntax.lua", "Error while compiling Lua: [string \"" + root + "syntax.lua\"]:1: unexpected symbol near '='"},
        {"binary.lua", "Refused to run " + root + "binary.lua: it holds a binary Lua chunk, not text"},
        {"fails.lua", "[string \"" + root + "fails.lua\"]:2: attempt to perform arithmetic on a nil value"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string const path = std::string("scripts/") + c.file;
        // The key matters here: even fails.lua, which sets a field before it stops, must not leave
        // a table under loaded.
        std::string const log = logOf([&] { EXPECT_FALSE(m_scripts.load(c.file, path, m_game, "loaded")); });
        EXPECT_THAT(log, HasSubstr(std::string("Unable to load lua file ") + c.file + "\nEXCEPTION: " + c.failure));
        EXPECT_FALSE(m_game.isTable("loaded"));
        lua::LuaTable target(&m_lua);
        // loadObject has to log the same text as load, and a fresh target for each case shows that
        // nothing was stored in it.
        EXPECT_THAT(logOf([&] { EXPECT_FALSE(m_scripts.loadObject(c.file, path, target, "loaded", m_game)); }),
                    HasSubstr(std::string("Unable to load lua file ") + c.file + "\nEXCEPTION: " + c.failure));
        EXPECT_EQ(target.size(), 0);
    }
    // Without a key the script ran in the target itself, as far as it got.
    logOf([&] { EXPECT_FALSE(m_scripts.load("fails.lua", "scripts/fails.lua", m_game, "")); });
    // There is no rollback: fields set before the error stay in the target.
    EXPECT_EQ(m_game.getNumber("first"), 1);
}

TEST_F(BundleScriptsTest, TheMainScriptRunsInItsEnvironmentNamedByItsFile)
{
    // The call to error is inside update, which is defined but not called, so compiling and
    // running the script succeeds.
    writeBundle("scripts/gamelogic.lua", "started = true\nfunction update(dt) return error('stop') end\n");
    EXPECT_TRUE(m_scripts.compile("scripts/gamelogic.lua", m_game));
    EXPECT_TRUE(m_game.getBoolean("started"));
    // The script's assignment goes to its environment, not to the Lua globals.
    EXPECT_FALSE(m_lua.globals().isBoolean("started"));

    writeRawBundle("scripts/broken.lua", "started = = false");
    std::string const log = logOf([&] { EXPECT_FALSE(m_scripts.compile("scripts/broken.lua", m_game)); });
    EXPECT_THAT(log, EndsWith("EXCEPTION: Error while compiling Lua: [string \"" + m_bundle.path() +
                              "/scripts/broken.lua\"]:1: unexpected symbol near '='\n"));
    // Unlike load and loadObject, compile prints the exception without a line naming the script
    // file first.
    EXPECT_THAT(log, ::testing::Not(HasSubstr("Unable to load lua file")));
    // A syntax error stops the chunk before it runs, so the value set by the first script remains.
    EXPECT_TRUE(m_game.getBoolean("started"));
}

TEST_F(BundleScriptsTest, TextIsLoadedAsItIsStored)
{
    writeBundle("scripts/levels.lua", "levels = {}\n");
    std::string const stored = m_bundle.read("scripts/levels.lua");
    // loadText returns the stored bytes, still encrypted, and needs no key as it is called without
    // an object; scriptOf decrypts and unpacks them.
    EXPECT_EQ(BundleScripts::loadText("scripts/levels.lua"), stored);
    EXPECT_EQ(m_scripts.scriptOf("scripts/levels.lua"), charsOf("levels = {}\n"));
    // At this level an absent file throws, whereas load logs the problem and returns false.
    EXPECT_THROW(BundleScripts::loadText("scripts/none.lua"), io::IOException);
}
} // namespace
