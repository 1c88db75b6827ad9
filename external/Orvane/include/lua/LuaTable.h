#ifndef LUA_LUATABLE_H
#define LUA_LUATABLE_H

#include <lang/Formattable.h>
#include <lang/Object.h>
#include <string>
#include <vector>

struct lua_State;

namespace io
{
class InputStream;
class OutputStream;
} // namespace io

namespace lua
{
class LuaState;

/**
 * Handle to one Lua table through a registry reference. Copies refer to the same table.
 * Every getter, setter and test uses raw access and leaves the stack height unchanged.
 * The handle must not outlive its lua::LuaState.
 */
class LuaTable : public lang::Object
{
public:
    /** An empty handle. */
    LuaTable();
    /** A new empty table in the state; an empty handle when luastate is null. */
    explicit LuaTable(LuaState* luastate);
    LuaTable(LuaTable const& other);
    LuaTable& operator=(LuaTable const& other);
    ~LuaTable() override;

    void setString(int index, std::string const& value);
    void setString(char const* key, std::string const& value);
    void setNumber(int index, float value);
    void setNumber(char const* key, float value);
    void setBoolean(std::string const& key, bool value);
    void setBoolean(char const* key, bool value);
    /** t[index] = value's table, or nil when value holds no reference. */
    void setTable(int index, LuaTable const& value);
    /** value must hold a reference. */
    void setTable(std::string const& key, LuaTable const& value);
    void setTable(char const* key, LuaTable const& value);
    /** Removes the key for a null pointer or an empty handle. */
    void setTable(char const* key, LuaTable const* value);

    /** A string as it is, a number as text, anything else "". */
    std::string getString(char const* key) const;
    /** A number or a numeric string; anything else 0. */
    float getNumber(int index) const;
    float getNumber(char const* key) const;
    /** False only for nil and false. */
    bool getBoolean(char const* key) const;
    /** @exception LuaException when the value is not a table. */
    LuaTable getTable(int index) const;
    LuaTable getTable(std::string const& key) const;
    LuaTable getTable(char const* key) const;

    bool isNil(int index) const;
    /** A string or a number. */
    bool isString(char const* key) const;
    /** A number or a numeric string. */
    bool isNumber(char const* key) const;
    bool isTable(std::string const& key) const;
    bool isTable(char const* key) const;
    bool isBoolean(char const* key) const;

    /** Pushes t[key] and leaves it on the stack. */
    void pushMember(char const* key) const;

    /** Number of key/value pairs. */
    int size() const;

    /**
     * Writes the table as Lua text: margin blanks before each line, nested for a table inside
     * another. Functions, userdata and threads are left out, and so are the keys "_G" and "this".
     * A whole text (nested false, as a save is written) is compiled before any of it reaches
     * the stream, so a table that Lua could not read back is refused and the stream gets nothing.
     * @exception LuaException when the table contains itself, is nested too deep, or its text
     * would not compile ("Can't write a table that could not be read back: {0}").
     */
    void write(io::OutputStream& out, int margin, bool nested) const;
    /** Writes the value at the stack index as Lua text. */
    void writeValue(io::OutputStream& out, int index, int margin) const;
    /**
     * Runs the stream's Lua text with this table as its environment, so that its assignments
     * fill the table. Binary chunks are refused.
     */
    void read(io::InputStream& in);

    LuaState* luaState() const { return m_luastate; }

private:
    friend class LuaState;
    class Field;
    using Path = std::vector<void const*>;

    LuaState* m_luastate;
    int m_ref;

    void release();
    void pushSelf(lua_State* lua) const;
    /** A number key, or a string key without (char const*) or with (std::string) its length. */
    static void pushKey(lua_State* lua, int index);
    static void pushKey(lua_State* lua, char const* key);
    static void pushKey(lua_State* lua, std::string const& key);
    /** Pushes the table, then its raw t[key]. */
    template <class K>
    void pushField(lua_State* lua, K const& key) const;
    /** Raw t[key] = the value on top of the stack, which stays there. */
    template <class K>
    void storeTop(K const& key) const;
    /** A new handle to the table on top of the stack; key names it in the message. */
    LuaTable tableOnTop(lua_State* lua, lang::Formattable const& key) const;

    static void writeTable(lua_State* lua, io::OutputStream& out, int index, int margin, bool nested, Path& path);
    static void writeValueAt(lua_State* lua, io::OutputStream& out, int index, int margin, Path& path);
    static void writeNumber(io::OutputStream& out, double value);
    static void writeQuoted(io::OutputStream& out, char const* text, size_t length);
    static void writeChar(io::OutputStream& out, int ch);
    static void writeString(io::OutputStream& out, char const* text);
    static void writeMargin(io::OutputStream& out, int margin);
};
} // namespace lua

#endif
