/*
 * Covers the life of a save: written encrypted, read back with the save key, then the legacy key,
 * then as plain text, and moved aside to a .bad file when no way reads it. The tests write raw
 * bytes into the app-data folder, load them through a helper that also captures the log, and
 * compare tables and folder contents. Further tests cover refused names, missing files, raw text
 * loading and tables that cannot be written.
 */
#include "SaveFilesFixture.h"
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <Throws.h>
#include <gmock/gmock.h>
#include <sys/stat.h>

namespace
{
using ::testing::HasSubstr;
using testsupport::thrownMessage;
typedef std::vector<unsigned char> Bytes;

class SaveFilesTest : public SaveFilesFixture
{
protected:
    lua::LuaTable settings()
    {
        // The values are chosen to strain the writer: quotes, a backslash and a newline in a
        // string, a nested table, a gap between index 4 and 7, and a key with a space.
        return table("t = { audioEnabled = true, volume = 0.75, name = 'Ann \"the\" \\\\ player\\n',"
                     " scores = { 10, 20, 30, { nested = false }, [7] = 'seven', ['a key'] = 1 } }");
    }

    /**
     * Reads the save and gives what was logged meanwhile, but for the engine's record of every
     * exception made (a way that does not read a file makes one).
     */
    std::string load(std::string const& name, lua::LuaTable& into)
    {
        ::testing::internal::CaptureStdout();
        into = m_saves.load(&m_lua, name);
        std::string const log = ::testing::internal::GetCapturedStdout();
        std::string kept;
        // Walks the log line by line. A last line without a newline makes find give npos, and the
        // minimum then ends the line at the log's end: in "ab\ncd" the lines end at 3 and 5. An
        // empty log never enters the loop, so size() - 1 cannot wrap around.
        for (size_t start = 0; start < log.size();)
        {
            size_t const end = std::min(log.find('\n', start), log.size() - 1) + 1;
            // 18 is the length of the prefix.
            if (log.compare(start, 18, "Created Throwable(") != 0)
                kept += log.substr(start, end - start);
            start = end;
        }
        return kept;
    }

    // How a test file's text is put on disk before SaveFiles reads it.
    enum Storage
    {
        LEGACY_CIPHER,
        PLAIN,
    };

    Bytes stored(Storage storage, std::string const& text)
    {
        return storage == LEGACY_CIPHER ? encrypted(m_legacyKey, text) : bytesOf(text);
    }

    /** A text of 16 bytes, "found = <n>", whose stored bytes pass the decryption with the key as well. */
    std::string decryptableWith(Bytes const& key, Storage storage)
    {
        Bytes ignored;
        // Counts up until the stored bytes happen to decrypt, which depends on the key and so has
        // to be searched for.
        for (int n = 0; n < 100000; ++n)
        {
            std::string text = "found = " + std::to_string(n);
            // "found = " has 8 characters and n at most 5 digits, so at least two spaces are added
            // before the newline and the length is 16 for every n. A reader can rely on a space
            // after the number.
            text += std::string(15 - text.size(), ' ') + "\n";
            if (decrypt(key, stored(storage, text), ignored))
                return text;
        }
        ADD_FAILURE() << "no text whose bytes decrypt with the key";
        return std::string();
    }
};

TEST_F(SaveFilesTest, ASaveIsStoredEncryptedWithTheSaveKeyAndReadsBackEqual)
{
    lua::LuaTable const saved = settings();
    m_saves.save("settings.lua", saved);

    Bytes const stored = bytesOf(m_appdata.read("settings.lua"));
    Bytes plain;
    // Decrypting by hand proves that the save key was used, which loading alone would not, since
    // loading also accepts other forms.
    ASSERT_EQ(decrypt(m_saveKey, stored, plain), 1);
    EXPECT_EQ(std::string(plain.begin(), plain.end()), textOf(saved));
    // A field name readable in the file would mean that the text was stored as it is.
    EXPECT_EQ(std::string(stored.begin(), stored.end()).find("audioEnabled"), std::string::npos);

    lua::LuaTable loaded;
    EXPECT_EQ(load("settings.lua", loaded), "");
    EXPECT_TRUE(same(loaded, saved));
    // Neither a temporary file nor a .bad file may remain.
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"settings.lua"});
}

TEST_F(SaveFilesTest, SavesReadWithTheSaveKeyThenTheLegacyKeyThenAsPlainText)
{
    lua::LuaTable const saved = settings();
    std::string const text = textOf(saved);
    // 15 bytes; the newline added below makes 16. Plain text of whole blocks cannot be told from
    // ciphertext by its length, so it has to fall through both keys.
    std::string const sixteen = "volume = 0.5  \n";
    ASSERT_EQ((sixteen + "\n").size() % 16, 0u);
    struct Case
    {
        char const* what;
        Bytes file;
        lua::LuaTable expected;
    } const cases[] = {
        {"encrypted with the save key", encrypted(m_saveKey, text), saved},
        {"encrypted with the legacy device key", encrypted(m_legacyKey, text), saved},
        {"plain text, as stored when encryption failed", bytesOf(text), saved},
        {"plain text of whole blocks", bytesOf(sixteen + "\n"), table("t = { volume = 0.5 }")},
        {"empty", Bytes(), table("t = {}")},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFile("save.lua", c.file);
        lua::LuaTable loaded;
        // An empty log shows that falling back to a later way is normal and gives no warning.
        EXPECT_EQ(load("save.lua", loaded), "");
        EXPECT_TRUE(same(loaded, c.expected));
        EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"save.lua"});
    }
}

TEST_F(SaveFilesTest, BytesThatHappenToDecryptWithAnEarlierKeyFallThroughToTheNextWay)
{
    struct Case
    {
        char const* what;
        Storage storage;
        Bytes const* passingKey;
    } const cases[] = {
        {"legacy ciphertext that the save key also decrypts", LEGACY_CIPHER, &m_saveKey},
        {"plain text that the save key decrypts", PLAIN, &m_saveKey},
        {"plain text that the legacy key decrypts", PLAIN, &m_legacyKey},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The text passes the decryption with a key that is not the right way to read it, giving
        // bytes that are no save. The reader must then go on to the next way instead of giving up.
        std::string const text = decryptableWith(*c.passingKey, c.storage);
        writeFile("save.lua", stored(c.storage, text));
        lua::LuaTable loaded;
        EXPECT_EQ(load("save.lua", loaded), "");
        // Cuts the number out of the text: "found = 42" followed by spaces gives "42".
        EXPECT_EQ(loaded.getString("found"), text.substr(8, text.find(' ', 8) - 8));
        // Nothing from the wrongly decrypted attempt may be left in the table.
        EXPECT_EQ(loaded.size(), 1);
    }
}

TEST_F(SaveFilesTest, AMissingSaveIsAnEmptyTableAndNothingIsLogged)
{
    // One name lacks only the file, the other its folders as well.
    for (char const* name : {"highscores.lua", "no/such/folder.lua"})
    {
        SCOPED_TRACE(name);
        lua::LuaTable loaded;
        EXPECT_EQ(load(name, loaded), "");
        // The table must belong to a Lua state even when there is no save, so that callers can
        // fill it.
        ASSERT_TRUE(loaded.luaState());
        EXPECT_EQ(loaded.size(), 0);
        EXPECT_FALSE(SaveFiles::exists(name));
    }
    // Looking for a save creates neither files nor folders.
    EXPECT_TRUE(m_appdata.list().empty());
}

TEST_F(SaveFilesTest, AnUnreadableSaveIsMovedAsideAndTheNextSaveSucceeds)
{
    std::string const text = textOf(settings());
    Bytes const cipher = encrypted(m_saveKey, text);
    Bytes flipped = cipher;
    // Changes a single bit in the first block.
    flipped[3] ^= 0x10;
    std::string const binary = [&] {
        // The test's own state can dump a function to bytecode, which the reader must refuse in
        // both stored forms.
        run("chunk = string.dump(loadstring('volume = 1'))");
        return m_lua.globals().getString("chunk");
    }();
    // The cases fall into three groups: damaged bytes, valid text that must not run freely, and
    // code that fails halfway. Cutting 5 bytes breaks the block length, while cutting 16 keeps it
    // whole, so length alone does not reveal the damage. Doubling a string 64 times would need 2
    // to the power of 64 bytes, so reading has to stop on memory as well as on time.
    struct Case
    {
        char const* what;
        Bytes file;
    } const cases[] = {
        {"a changed byte", flipped},
        {"cut short", Bytes(cipher.begin(), cipher.end() - 5)},
        {"cut at a block", Bytes(cipher.begin(), cipher.end() - 16)},
        {"noise", Bytes(200, 0xe7)},
        {"text encrypted with another key", encrypted(bytesOf("another key entirely, 32 bytes.."), text)},
        {"text that loops for ever", encrypted(m_saveKey, "while true do end")},
        {"plain text that loops for ever", bytesOf("a = 1 while a do end")},
        {"text that loops through a function", encrypted(m_saveKey, "local function f() return f() end f()")},
        {"text that grows without end", encrypted(m_saveKey, "local s = 'x' for i = 1, 64 do s = s .. s end")},
        {"a table that grows without end", bytesOf("t = {} for i = 1, 1e9 do t[i] = { i } end")},
        {"text that calls a string method", encrypted(m_saveKey, "s = ('x'):rep(1e9)")},
        {"text that reaches for a library", encrypted(m_saveKey, "os.remove('settings.lua')")},
        {"a binary chunk", encrypted(m_saveKey, binary)},
        {"a plain binary chunk", bytesOf(binary)},
        {"text that fails after setting a field", encrypted(m_saveKey, "volume = 1 broken = nil + 1")},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        writeFile("settings.lua", c.file);
        // A .bad file from an earlier failure must be replaced, not block the move.
        m_appdata.write("settings.lua.bad", "an older bad file");
        lua::LuaTable loaded;
        std::string const log = load("settings.lua", loaded);
        EXPECT_THAT(log, HasSubstr("Save file " + m_appdata.file("settings.lua") + " could not be read; moved it aside to " +
                                   m_appdata.file("settings.lua.bad") + "\n"));
        ASSERT_TRUE(loaded.luaState());
        // The last case sets volume before it fails, so a table filled in place would not be empty
        // here.
        EXPECT_EQ(loaded.size(), 0);
        EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"settings.lua.bad"});
        EXPECT_TRUE(bytesOf(m_appdata.read("settings.lua.bad")) == c.file) << "the file changed on its way aside";

        // After the move the name is free again, and the .bad file does not disturb the new save.
        m_saves.save("settings.lua", settings());
        EXPECT_EQ(load("settings.lua", loaded), "");
        EXPECT_TRUE(same(loaded, settings()));
        ::unlink(m_appdata.file("settings.lua").c_str());
    }
}

TEST_F(SaveFilesTest, AFolderInPlaceOfASaveIsMovedAsideToo)
{
    ::mkdir(m_appdata.file("settings.lua").c_str(), 0755);
    lua::LuaTable loaded;
    // The move has to work for a folder too, or the name would stay blocked for later saves.
    std::string const log = load("settings.lua", loaded);
    EXPECT_THAT(log, HasSubstr("moved it aside to " + m_appdata.file("settings.lua.bad")));
    EXPECT_EQ(loaded.size(), 0);
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"settings.lua.bad"});
}

TEST_F(SaveFilesTest, ALargeSaveReadsWithinItsBudget)
{
    // 20000 entries, each with a nested table, make over 40000 tables. The limits that stop
    // endless code must still leave room for this.
    lua::LuaTable const big = table("t = { best = {} } for i = 1, 20000 do t.best[i] = { score = i * 3,"
                                    " name = 'player ' .. i, when = { day = i % 28 + 1, month = i % 12 + 1 } } end");
    m_saves.save("highscores.lua", big);
    lua::LuaTable loaded;
    EXPECT_EQ(load("highscores.lua", loaded), "");
    EXPECT_TRUE(same(loaded, big));
}

TEST_F(SaveFilesTest, NamesThatLeaveTheSaveFolderAreRefused)
{
    // Any ".." between slashes is refused, even in "slot/../settings.lua", which would end up
    // inside the folder. The explicit length of 18 keeps the bytes after the zero, which a plain
    // literal would lose.
    struct Case
    {
        std::string name;
        char const* reason;
    } const cases[] = {
        {"", "it is empty"},
        {"/settings.lua", "it is absolute"},
        {"/tmp/settings.lua", "it is absolute"},
        {"../settings.lua", "it climbs out of its folder"},
        {"slot/../../settings.lua", "it climbs out of its folder"},
        {"slot/../settings.lua", "it climbs out of its folder"},
        {"slot/..", "it climbs out of its folder"},
        {"..", "it climbs out of its folder"},
        {std::string("settings.lua\0/../x", 18), "it holds a zero byte"},
    };
    // An existing save shows at the end that no refused name was used to change or move it.
    m_appdata.write("settings.lua", "volume = 1\n");
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string const refusal = "Refused the save file name \"" + c.name + "\": " + c.reason;
        EXPECT_EQ(thrownMessage<io::IOException>([&] { m_saves.save(c.name, settings()); }), refusal);
        // save and loadText throw the refusal, exists just answers false, and load logs it and
        // gives an empty table.
        EXPECT_EQ(thrownMessage<io::IOException>([&] { SaveFiles::loadText(c.name); }), refusal);
        EXPECT_FALSE(SaveFiles::exists(c.name));
        lua::LuaTable loaded;
        // The log stops at a zero byte.
        EXPECT_THAT(load(c.name, loaded), HasSubstr(refusal.substr(0, refusal.find('\0'))));
        EXPECT_EQ(loaded.size(), 0);
    }
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"settings.lua"});
    EXPECT_EQ(m_appdata.read("settings.lua"), "volume = 1\n");
}

TEST_F(SaveFilesTest, NamesInSubfoldersAndWithDotsAreSaves)
{
    ::mkdir(m_appdata.file("slot").c_str(), 0755);
    // Dots climb only when a whole part of the path is "..": names that merely begin with dots,
    // such as "..save.lua", are ordinary.
    for (char const* name : {"slot/save.lua", "./save.lua", "slot/.hidden", "..save.lua", "slot/...lua"})
    {
        SCOPED_TRACE(name);
        m_saves.save(name, settings());
        EXPECT_TRUE(SaveFiles::exists(name));
        lua::LuaTable loaded;
        EXPECT_EQ(load(name, loaded), "");
        EXPECT_TRUE(same(loaded, settings()));
    }
}

TEST_F(SaveFilesTest, TextIsLoadedAsItIsStored)
{
    // The length is given because the text holds a zero byte. The 0xff is not valid UTF-8, so any
    // conversion would show.
    std::string const bytes("a\0b\xff\n", 5);
    m_appdata.write("raw.bin", bytes);
    EXPECT_TRUE(SaveFiles::exists("raw.bin"));
    EXPECT_EQ(SaveFiles::loadText("raw.bin"), bytes);
    m_saves.save("settings.lua", settings());
    // loadText does not decrypt: for a save it gives the ciphertext.
    EXPECT_EQ(SaveFiles::loadText("settings.lua"), m_appdata.read("settings.lua"));
    EXPECT_THAT(thrownMessage<io::IOException>([] { SaveFiles::loadText("missing.lua"); }), HasSubstr("missing.lua"));
}

TEST_F(SaveFilesTest, ATableThatCannotBeWrittenLeavesTheOldSave)
{
    m_saves.save("settings.lua", settings());
    std::string const before = m_appdata.read("settings.lua");
    // The table contains itself, so writing it out could never finish. The failure must come
    // before the old file is touched.
    lua::LuaTable const looped = table("t = { } t.self = t");
    EXPECT_THROW(m_saves.save("settings.lua", looped), lua::LuaException);
    EXPECT_EQ(m_appdata.read("settings.lua"), before);
    EXPECT_EQ(m_appdata.list(), std::vector<std::string>{"settings.lua"});
}
} // namespace
