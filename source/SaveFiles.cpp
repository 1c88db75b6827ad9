/*
 * Stores Lua tables as text files in the app data folder and reads them back. save checks the
 * name, writes the table as text and encrypts it with the save key. load tries the save key, the
 * legacy key and plain text in turn, and gives an empty table when none fits. A file that exists
 * but cannot be read is renamed, so the next save does not overwrite it.
 */
#include <SaveFiles.h>
#include <encrypt.h>
#include <io/AppDataInputStream.h>
#include <io/AppDataOutputStream.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <io/readUpTo.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <lua/LuaBudget.h>
#include <lua/LuaState.h>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace
{
// A save is the text of one table, read in about one instruction and a few dozen bytes per
// byte of text; anything far beyond that is not a table's text.
long const BASE_INSTRUCTIONS = 1000000;
// With these figures a text of 1000 bytes may use 1,100,000 instructions and 16,841,216 bytes.
long const INSTRUCTIONS_PER_BYTE = 100;
size_t const BASE_BYTES = 16 << 20;
size_t const BYTES_PER_BYTE = 64;

std::vector<unsigned char> readWhole(io::InputStream& in)
{
    // A negative count becomes 0, and the second resize cuts the buffer to the bytes really read,
    // so a short read leaves no zeros at the end.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::max(in.available(), 0)));
    bytes.resize(static_cast<size_t>(io::readUpTo(in, bytes.data(), static_cast<int>(bytes.size()))));
    return bytes;
}

void refuseName(std::string const& name, char const* reason)
{
    lang::throwError(io::IOException(lang::Format("Refused the save file name \"{0}\": {1}", name, reason)));
}

std::string pathOf(std::string const& name)
{
    return io::detail::rootedPath(io::detail::appdataPath(), name);
}

// Kept for whoever wants to look at it, and out of the way of the next save.
void moveAside(std::string const& path)
{
    // On POSIX, rename replaces an earlier .bad file of the same name.
    std::string const aside = path + ".bad";
    if (std::rename(path.c_str(), aside.c_str()) == 0)
        lang::Debug::printf("Save file %s could not be read; moved it aside to %s\n", path.c_str(), aside.c_str());
    else
        lang::Debug::printf("Save file %s could not be read, nor moved aside: errno %d\n", path.c_str(), errno);
}
} // namespace

SaveFiles::SaveFiles(std::vector<unsigned char> const& saveKey, std::vector<unsigned char> const& legacyKey)
    : m_saveKey(saveKey), m_legacyKey(legacyKey)
{
}

void SaveFiles::checkName(std::string const& name)
{
    if (name.empty())
        refuseName(name, "it is empty");
    if (name.find('\0') != std::string::npos)
        refuseName(name, "it holds a zero byte");
    if (name[0] == '/')
        refuseName(name, "it is absolute");
    // Compares each part between slashes with two dots: a/../b is refused, while ..a and a..b
    // pass. Without a further slash, find gives npos and the part runs to the end of the name.
    for (size_t start = 0; start <= name.size();)
    {
        size_t const end = std::min(name.find('/', start), name.size());
        if (name.compare(start, end - start, "..") == 0)
            refuseName(name, "it climbs out of its folder");
        start = end + 1;
    }
}

void SaveFiles::save(std::string const& name, lua::LuaTable const& table) const
{
    checkName(name);
    io::ByteArrayOutputStream text(0);
    table.write(text, 0, false);
    std::vector<unsigned char> const plain(text.data().begin(), text.data().end());
    std::vector<unsigned char> cipher;
    // When encrypt returns false the plain text is stored, which read accepts in its last attempt.
    std::vector<unsigned char> const& stored = encrypt(m_saveKey, plain, cipher) ? cipher : plain;
    io::AppDataOutputStream out(name);
    out.write(stored.data(), static_cast<int>(stored.size()));
    out.close();
}

lua::LuaTable SaveFiles::load(lua::LuaState* state, std::string const& name) const
{
    std::vector<unsigned char> bytes;
    std::string path;
    try
    {
        checkName(name);
        path = pathOf(name);
        struct stat info;
        // A file that does not exist is no failure: the table is empty and nothing is moved. Other
        // stat errors go on to the open below.
        if (::stat(path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
            return lua::LuaTable(state);
        io::AppDataInputStream in(name);
        bytes = readWhole(in);
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("%s\n", e.getMessage().format().c_str());
        // The path is still empty when checkName threw, and then there is no file to move.
        if (!path.empty())
            moveAside(path);
        return lua::LuaTable(state);
    }
    lua::LuaTable table = read(state, bytes);
    // read reports failure by a table without a state, which tells it from a save that is merely
    // empty.
    if (table.luaState())
        return table;
    moveAside(path);
    return lua::LuaTable(state);
}

lua::LuaTable SaveFiles::read(lua::LuaState* state, std::vector<unsigned char> const& bytes) const
{
    std::vector<unsigned char> plain;
    for (std::vector<unsigned char> const* key : {&m_saveKey, &m_legacyKey})
    {
        // Each attempt gets a new table, since a failed read may leave entries behind.
        lua::LuaTable table(state);
        if (decrypt(*key, bytes, plain) && readText(table, plain))
            return table;
    }
    lua::LuaTable table(state);
    if (readText(table, bytes))
        return table;
    return lua::LuaTable();
}

bool SaveFiles::readText(lua::LuaTable& table, std::vector<unsigned char> const& text)
{
    io::ByteArrayInputStream in(text.data(), static_cast<int>(text.size()));
    try
    {
        lua::LuaBudget budget(*table.luaState(), BASE_INSTRUCTIONS + INSTRUCTIONS_PER_BYTE * static_cast<long>(text.size()),
                              BASE_BYTES + BYTES_PER_BYTE * text.size());
        table.read(in);
        return true;
    }
    catch (lang::Exception const&)
    {
        return false;
    }
}

// True when the file opens; a refused name counts as absent instead of throwing.
bool SaveFiles::exists(std::string const& name)
{
    try
    {
        checkName(name);
        io::AppDataInputStream in(name);
        return true;
    }
    catch (lang::Exception const&)
    {
        return false;
    }
}

// Returns the bytes as stored, without decrypting. Unlike load, it lets a refused name or a failed
// open throw to the caller.
std::string SaveFiles::loadText(std::string const& name)
{
    checkName(name);
    io::AppDataInputStream in(name);
    std::vector<unsigned char> const bytes = readWhole(in);
    return std::string(bytes.begin(), bytes.end());
}
