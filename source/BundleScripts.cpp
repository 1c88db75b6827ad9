/*
 * Turns script files from the bundle into Lua tables or compiled chunks. The bytes pass from
 * readWhole through decode, which decrypts them with the key, opens the result as a 7z archive and
 * takes its first entry as source text; a ScriptStream then hands that text to Lua. load,
 * loadObject and compile catch lang::Exception, show it and return false, while the other calls
 * let it reach the caller. loadText skips decode and returns the bytes as stored.
 */
#include <BundleScripts.h>
#include <encrypt.h>
#include <io/BundleInputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/ZipFileInputStream.h>
#include <io/readUpTo.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <lua/LuaException.h>
#include <lua/LuaObject.h>
#include <lua/LuaState.h>
#include <algorithm>

namespace
{
// An entry's text under the name of the bundle file it came from, which messages then show.
class ScriptStream : public io::ByteArrayInputStream
{
public:
    ScriptStream(std::vector<char> const& text, std::string const& name)
        : io::ByteArrayInputStream(text.data(), static_cast<int>(text.size())), m_name(name)
    {
    }
    std::string toString() const override { return m_name; }

private:
    std::string m_name;
};

// The bytes of the bundle file at path; name gets the stream's name for it.
std::vector<unsigned char> readWhole(std::string const& path, std::string& name)
{
    io::BundleInputStream in(path);
    name = in.toString();
    // A negative available() counts as 0, since the cast to size_t would turn it into a huge
    // length.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(in.available(), 0)));
    // Cut to the count really read: zero bytes left after a short read would be taken for
    // ciphertext.
    bytes.resize(static_cast<size_t>(io::readUpTo(in, bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

// What the bundle holds is compiled here from text only: a binary chunk could do anything.
void refuseBinary(std::vector<char> const& text, std::string const& name)
{
    // Octal 033 is the escape byte that opens a precompiled Lua chunk. Empty text has no first
    // byte to test and passes.
    if (!text.empty() && text[0] == '\033')
        lang::throwError(lua::LuaException(lang::Format("Refused to run {0}: it holds a binary Lua chunk, not text", name)));
}
} // namespace

BundleScripts::BundleScripts(std::vector<unsigned char> const& bundleKey) : m_key(bundleKey)
{
}

std::vector<char> BundleScripts::decode(std::vector<unsigned char> const& file, std::string const& name) const
{
    std::vector<unsigned char> archive;
    // The result must be checked before archive is used, because a failed decrypt still fills it
    // with zero bytes. An empty file fails here too, having no whole block.
    if (!decrypt(m_key, file, archive))
        lang::throwError(lang::Exception(lang::Format("Can't decrypt {0}: the key is wrong or the file is damaged", name)));
    io::ByteArrayInputStream in(archive.data(), static_cast<int>(archive.size()));
    io::ZipFileInputStream zip(in, io::ZipFileInputStream::FILEFORMAT_7Z);
    // Entry 0 is the script and any further entries are ignored, so one name is enough.
    if (zip.entryNames().empty())
        lang::throwError(lang::Exception(lang::Format("{0} holds an archive without entries", name)));
    lang::Ptr<io::ZipEntryInputStream> const entry = zip.getEntryStream(0);
    std::vector<char> text(static_cast<size_t>(entry->available()));
    std::copy_n(static_cast<char const*>(entry->data()), text.size(), text.begin());
    refuseBinary(text, name);
    return text;
}

std::vector<char> BundleScripts::scriptOf(std::string const& path) const
{
    std::string name;
    return scriptOf(path, name);
}

std::vector<char> BundleScripts::scriptOf(std::string const& path, std::string& name) const
{
    std::vector<unsigned char> const file = readWhole(path, name);
    return decode(file, name);
}

void BundleScripts::read(std::string const& path, lua::LuaTable& target) const
{
    std::string name;
    std::vector<char> const text = scriptOf(path, name);
    ScriptStream in(text, name);
    target.read(in);
}

template <class Make>
bool BundleScripts::loadInto(std::string const& file, std::string const& path, lua::LuaTable& target,
                             std::string const& key, Make const& make) const
{
    try
    {
        if (key.empty())
        {
            read(path, target);
            return true;
        }
        // The new table is stored under key only after read returns, so when read throws, nothing
        // is stored here. With an empty key the script reads straight into target.
        lua::LuaTable table = make();
        read(path, table);
        target.setTable(key, table);
        return true;
    }
    catch (lang::Exception const& e)
    {
        // file serves only this message; the bytes come from path.
        lang::Debug::printf("Unable to load lua file %s\n", file.c_str());
        e.showExceptionDialog();
        return false;
    }
}

bool BundleScripts::load(std::string const& file, std::string const& path, lua::LuaTable& target,
                         std::string const& key) const
{
    return loadInto(file, path, target, key, [&] { return lua::LuaTable(target.luaState()); });
}

bool BundleScripts::loadObject(std::string const& file, std::string const& path, lua::LuaTable& target,
                               std::string const& key, lua::LuaTable const& gamelua) const
{
    // Runs only for a non-empty key; with an empty one no object is made and gamelua goes unused.
    return loadInto(file, path, target, key, [&] {
        lua::LuaObject object(target.luaState());
        object.setTable("gamelua", gamelua);
        return lua::LuaTable(object);
    });
}

bool BundleScripts::compile(std::string const& path, lua::LuaTable& env) const
{
    try
    {
        std::string name;
        std::vector<char> const text = scriptOf(path, name);
        ScriptStream in(text, name);
        env.luaState()->compile(in, name, &env);
        return true;
    }
    catch (lang::Exception const& e)
    {
        e.showExceptionDialog();
        return false;
    }
}

std::string BundleScripts::loadText(std::string const& path)
{
    std::string name;
    std::vector<unsigned char> const bytes = readWhole(path, name);
    return std::string(bytes.begin(), bytes.end());
}
