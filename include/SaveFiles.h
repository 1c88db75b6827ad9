#ifndef SAVEFILES_H
#define SAVEFILES_H

#include <lua/LuaTable.h>
#include <string>
#include <vector>

namespace lua
{
class LuaState;
}

/**
 * The game's save files below the app-data root: Lua table text encrypted with the save key.
 * They are read with the save key, then with the legacy device key, then as plain text. What a
 * file holds is not trusted: its text runs with the table as its only globals, no binary chunk,
 * no string methods and a budget of instructions and memory, so a tampered file fails as
 * unreadable rather than looping or eating memory.
 */
class SaveFiles
{
public:
    SaveFiles(std::vector<unsigned char> const& saveKey, std::vector<unsigned char> const& legacyKey);

    /**
     * Writes the table as save text, encrypted (as plain text should encryption fail), and
     * replaces the file only once every byte is on storage.
     * @exception io::IOException for a refused name or a failed write; the old file then stays.
     * @exception lua::LuaException when the table cannot be written as text.
     */
    void save(std::string const& name, lua::LuaTable const& table) const;

    /**
     * The table a save file holds, in the state; empty when the file is missing. A file that is
     * there but reads in none of the three ways is renamed to its name with ".bad" (replacing an
     * older one) and logged, so that the next save does not destroy it. Never throws for the file.
     */
    lua::LuaTable load(lua::LuaState* state, std::string const& name) const;

    /** The table that the bytes of a save file hold, or an empty handle when no way reads them. */
    lua::LuaTable read(lua::LuaState* state, std::vector<unsigned char> const& bytes) const;

    /** Whether the save file opens; never throws. */
    static bool exists(std::string const& name);

    /**
     * The file's bytes as they are, not decrypted.
     * @exception io::IOException when the name is refused or the file cannot be read.
     */
    static std::string loadText(std::string const& name);

    /**
     * Scripts name save files: a name must stay in the app-data folder.
     * @exception io::IOException "Refused the save file name {0}: ..." for a name that is empty,
     * absolute, holds a ".." part or a zero byte.
     */
    static void checkName(std::string const& name);

private:
    std::vector<unsigned char> m_saveKey;
    std::vector<unsigned char> m_legacyKey;

    static bool readText(lua::LuaTable& table, std::vector<unsigned char> const& text);
};

#endif
