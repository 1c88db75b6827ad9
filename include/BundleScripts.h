#ifndef BUNDLESCRIPTS_H
#define BUNDLESCRIPTS_H

#include <lua/LuaTable.h>
#include <string>
#include <vector>

/**
 * The game's scripts and data tables in the bundle. Each file is AES-256 ciphertext, made with
 * the bundle key, of a 7z archive whose first entry is Lua text; it is decrypted and opened in
 * memory. A binary chunk is refused wherever the text is run.
 */
class BundleScripts
{
public:
    explicit BundleScripts(std::vector<unsigned char> const& bundleKey);

    /**
     * The Lua text of the bundle file at path (below the bundle root).
     * @exception lang::Exception when the file cannot be read, does not decrypt with the key,
     * is no 7z archive, has no entry or its entry is a binary chunk.
     */
    std::vector<char> scriptOf(std::string const& path) const;
    /** The same for the bytes of such a file; name is the file's for messages. */
    std::vector<char> decode(std::vector<unsigned char> const& file, std::string const& name) const;

    /**
     * Runs the script at path with target as its environment, so that its assignments become
     * target's fields. @exception lang::Exception as scriptOf, or the script's lua::LuaException.
     */
    void read(std::string const& path, lua::LuaTable& target) const;

    /**
     * Reads the script at path into target, or with a key into a new table stored in target
     * under key once the whole script ran. A failure stores nothing and is logged as
     * "Unable to load lua file <file>" followed by the exception's dialog text; file is the
     * name as the caller was given it. Returns whether the script ran.
     */
    bool load(std::string const& file, std::string const& path, lua::LuaTable& target, std::string const& key) const;

    /**
     * As load, with a new lua::LuaObject in place of the new table, whose field "gamelua" holds
     * gamelua before the script runs in it.
     */
    bool loadObject(std::string const& file, std::string const& path, lua::LuaTable& target, std::string const& key,
                    lua::LuaTable const& gamelua) const;

    /**
     * Runs the main script at path with env as its environment, named in messages by the
     * bundle file's path. A failure is shown as the exception's dialog text. Returns whether
     * the script ran.
     */
    bool compile(std::string const& path, lua::LuaTable& env) const;

    /** The bundle file's bytes as they are. @exception io::IOException when it cannot be read. */
    static std::string loadText(std::string const& path);

private:
    std::vector<unsigned char> m_key;

    /** name gets the bundle file's name for messages. */
    std::vector<char> scriptOf(std::string const& path, std::string& name) const;

    template <class Make>
    bool loadInto(std::string const& file, std::string const& path, lua::LuaTable& target, std::string const& key,
                  Make const& make) const;
};

#endif
