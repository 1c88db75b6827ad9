/*
 * Gives native code access to a Lua table through a registry reference, and writes such a table as
 * Lua source that read() can run again. Setters and getters use raw access, so no metamethod runs,
 * and they leave the stack height unchanged. At the top level write() produces assignments, and
 * read() runs them with this table as the environment, so each one becomes a field again. Nested
 * tables are written as constructors by writeTable() and writeValueAt(), which call each other.
 */
#include <lua/LuaTable.h>
#include "RegistryReference.h"
#include <lua/LuaException.h>
#include <lua/LuaKeywordChecker.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <io/ByteArrayOutputStream.h>
#include <io/InputStream.h>
#include <io/OutputStream.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <lua.hpp>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace lua
{
namespace
{
// Keys of other types, such as tables or functions, have no source form that would give back the
// same key, so their entries are left out.
bool isWritableKey(int type)
{
    return type == LUA_TBOOLEAN || type == LUA_TNUMBER || type == LUA_TSTRING;
}

bool isWritableValue(int type)
{
    return isWritableKey(type) || type == LUA_TTABLE;
}

// Lua's parser reads 198 levels of nested constructors (fewer when list items come first,
// which the compile check of a whole text catches); this bound also keeps the writer's own
// recursion short.
int const maxNesting = 150;

// Lua strings may hold zero bytes, so the lengths are compared as well as the characters.
bool equals(char const* text, size_t length, char const* word)
{
    return length == std::strlen(word) && std::memcmp(text, word, length) == 0;
}
} // namespace

LuaTable::LuaTable() : m_luastate(nullptr), m_ref(-1)
{
}

LuaTable::LuaTable(LuaState* luastate) : m_luastate(luastate), m_ref(-1)
{
    // Without a state the handle stays empty, and the accessors assert on it.
    if (!luastate)
        return;
    lua_State* lua = luastate->lua();
    lua_newtable(lua);
    m_ref = luaL_ref(lua, LUA_REGISTRYINDEX);
}

// The members must hold the empty state before the assignment, which reads them as the old
// reference.
LuaTable::LuaTable(LuaTable const& other) : lang::Object(), m_luastate(nullptr), m_ref(-1)
{
    *this = other;
}

LuaTable& LuaTable::operator=(LuaTable const& other)
{
    detail::assignReference(m_luastate, m_ref, other.m_luastate, other.m_ref);
    return *this;
}

LuaTable::~LuaTable()
{
    release();
}

void LuaTable::release()
{
    detail::releaseReference(m_luastate, m_ref);
}

void LuaTable::pushSelf(lua_State* lua) const
{
    lua_rawgeti(lua, LUA_REGISTRYINDEX, m_ref);
}

void LuaTable::pushKey(lua_State* lua, int index)
{
    lua_pushinteger(lua, index);
}

void LuaTable::pushKey(lua_State* lua, char const* key)
{
    lua_pushstring(lua, key);
}

void LuaTable::pushKey(lua_State* lua, std::string const& key)
{
    lua_pushlstring(lua, key.data(), key.size());
}

// Pushes two values, the table and above it the field; a missing key gives nil.
template <class K>
void LuaTable::pushField(lua_State* lua, K const& key) const
{
    pushSelf(lua);
    pushKey(lua, key);
    lua_rawget(lua, -2);
}

/** Raw t[key] on top of the stack while it lives; the stack height is restored after. */
class LuaTable::Field
{
public:
    template <class K>
    Field(LuaTable const& table, K const& key) : lua(table.m_luastate->lua()), m_restore(lua)
    {
        table.pushField(lua, key);
    }

    // Must stay declared before m_restore, which is initialised from it.
    lua_State* const lua;

private:
    // Built before the constructor body pushes anything, so the height it records excludes the
    // table and the field.
    LuaStackRestore m_restore;
};

// Stores the value on top of the stack under the key. The value and the table stay on the stack,
// so callers hold a LuaStackRestore.
template <class K>
void LuaTable::storeTop(K const& key) const
{
    lua_State* lua = m_luastate->lua();
    pushSelf(lua);
    pushKey(lua, key);
    // Table and key now lie above the value, which puts it at -3.
    lua_pushvalue(lua, -3);
    lua_rawset(lua, -3);
}

void LuaTable::setString(int index, std::string const& value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushlstring(m_luastate->lua(), value.data(), value.size());
    storeTop(index);
}

void LuaTable::setString(char const* key, std::string const& value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushlstring(m_luastate->lua(), value.data(), value.size());
    storeTop(key);
}

void LuaTable::setNumber(int index, float value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushnumber(m_luastate->lua(), value);
    storeTop(index);
}

void LuaTable::setNumber(char const* key, float value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushnumber(m_luastate->lua(), value);
    storeTop(key);
}

void LuaTable::setBoolean(std::string const& key, bool value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushboolean(m_luastate->lua(), value ? 1 : 0);
    storeTop(key);
}

void LuaTable::setBoolean(char const* key, bool value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    lua_pushboolean(m_luastate->lua(), value ? 1 : 0);
    storeTop(key);
}

// An empty handle is stored as nil, which removes the entry; the overloads that take a reference
// and a text key assert instead.
void LuaTable::setTable(int index, LuaTable const& value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    LuaState::pushTable(m_luastate->lua(), &value);
    storeTop(index);
}

void LuaTable::setTable(std::string const& key, LuaTable const& value)
{
    ORV_ASSERT(m_ref >= 0);
    ORV_ASSERT(value.m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    value.pushSelf(m_luastate->lua());
    storeTop(key);
}

void LuaTable::setTable(char const* key, LuaTable const& value)
{
    ORV_ASSERT(m_ref >= 0);
    ORV_ASSERT(value.m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    value.pushSelf(m_luastate->lua());
    storeTop(key);
}

// A null pointer removes the entry.
void LuaTable::setTable(char const* key, LuaTable const* value)
{
    ORV_ASSERT(m_ref >= 0);
    LuaStackRestore restore(m_luastate);
    LuaState::pushTable(m_luastate->lua(), value);
    storeTop(key);
}

std::string LuaTable::getString(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    // True for numbers too, so a stored 5 comes back as "5". The conversion changes only the stack
    // copy, not the table. Other types and missing keys give an empty string.
    if (!lua_isstring(field.lua, -1))
        return std::string();
    size_t length = 0;
    char const* text = lua_tolstring(field.lua, -1, &length);
    return std::string(text, length);
}

float LuaTable::getNumber(int index) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, index);
    // A missing or non-numeric value gives 0, and a numeric string is converted.
    return static_cast<float>(lua_tonumber(field.lua, -1));
}

float LuaTable::getNumber(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return static_cast<float>(lua_tonumber(field.lua, -1));
}

bool LuaTable::getBoolean(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    // By Lua's rule only nil and false are false, so 0 and an empty string count as true.
    return lua_toboolean(field.lua, -1) != 0;
}

// Turns the value on top of the stack into a handle or throws if it is no table. luaL_ref pops the
// value; the caller's Field clears the rest.
LuaTable LuaTable::tableOnTop(lua_State* lua, lang::Formattable const& key) const
{
    int const type = lua_type(lua, -1);
    if (type != LUA_TTABLE)
        lang::throwError(LuaException(lang::Format("Tried to get value {0} from table, but type was {1} instead of {2}", key,
                                                   LuaState::toString(static_cast<LuaState::Type>(type)),
                                                   LuaState::toString(LuaState::TYPE_TABLE))));
    LuaTable table;
    table.m_ref = luaL_ref(lua, LUA_REGISTRYINDEX);
    table.m_luastate = m_luastate;
    return table;
}

LuaTable LuaTable::getTable(int index) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, index);
    return tableOnTop(field.lua, index);
}

LuaTable LuaTable::getTable(std::string const& key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return tableOnTop(field.lua, key);
}

LuaTable LuaTable::getTable(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return tableOnTop(field.lua, key);
}

bool LuaTable::isNil(int index) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, index);
    return lua_isnil(field.lua, -1);
}

bool LuaTable::isString(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return lua_isstring(field.lua, -1) != 0;
}

bool LuaTable::isNumber(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return lua_isnumber(field.lua, -1) != 0;
}

bool LuaTable::isTable(std::string const& key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return lua_istable(field.lua, -1);
}

bool LuaTable::isTable(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return lua_istable(field.lua, -1);
}

bool LuaTable::isBoolean(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    Field const field(*this, key);
    return lua_isboolean(field.lua, -1);
}

// Unlike the getters, this leaves the value on the stack for the caller, as LuaObject::call()
// needs. The table under it is removed.
void LuaTable::pushMember(char const* key) const
{
    ORV_ASSERT(m_ref >= 0);
    lua_State* lua = m_luastate->lua();
    pushField(lua, key);
    lua_remove(lua, -2);
}

// Counts every entry, not just the list part: {1, 2, x = 3} gives 3. A fresh LuaObject already
// counts 3 for its own entries.
int LuaTable::size() const
{
    ORV_ASSERT(m_luastate);
    ORV_ASSERT(m_ref >= 0);
    lua_State* lua = m_luastate->lua();
    LuaStackRestore restore(lua);
    pushSelf(lua);
    int const table = lua_gettop(lua);
    int n = 0;
    lua_pushnil(lua);
    while (lua_next(lua, table))
    {
        ++n;
        // Drops the value but keeps the key, from which lua_next() continues.
        lua_pop(lua, 1);
    }
    return n;
}

// With nested false the result is a list of assignments for read(); with nested true it is the
// inside of a constructor, written directly without the compile check.
void LuaTable::write(io::OutputStream& out, int margin, bool nested) const
{
    ORV_ASSERT(m_luastate);
    ORV_ASSERT(m_ref >= 0);
    lua_State* lua = m_luastate->lua();
    LuaStackRestore restore(lua);
    pushSelf(lua);
    // The path starts with this table, so a reference back to it from any depth is found.
    Path path(1, lua_topointer(lua, -1));
    if (nested)
    {
        writeTable(lua, out, lua_gettop(lua), margin, nested, path);
        return;
    }
    // A whole text (a save) must compile again: Lua's parser has limits (constants in one
    // chunk, registers for nested constructors) that a table can exceed. Only a text that
    // passes reaches the stream, so a refused save leaves it empty.
    io::ByteArrayOutputStream text(4096);
    writeTable(lua, text, lua_gettop(lua), margin, nested, path);
    std::vector<char> const& bytes = text.data();
    std::string const name = out.toString();
    // This only compiles the text and does not run it; the resulting chunk is dropped when restore
    // resets the stack.
    if (luaL_loadbuffer(lua, bytes.data(), bytes.size(), name.c_str()) != 0)
    {
        std::string const reason = lua_isstring(lua, -1) ? lua_tostring(lua, -1) : "unknown error";
        lang::throwError(LuaException(lang::Format("Can't write a table that could not be read back: {0}", reason)));
    }
    out.write(bytes.data(), static_cast<int>(bytes.size()));
}

// Writes one stack value as a Lua expression. The index is made absolute because writing a table
// pushes more values.
void LuaTable::writeValue(io::OutputStream& out, int index, int margin) const
{
    ORV_ASSERT(m_luastate);
    lua_State* lua = m_luastate->lua();
    LuaStackRestore restore(lua);
    int const value = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(lua) + index + 1;
    Path path;
    writeValueAt(lua, out, value, margin, path);
}

// Writes the entries of the table at an absolute index. List items come first on one line and
// other entries follow on lines of their own: {10, 20, x = 1} gives "10,20," and then "x = 1,".
// Entries that can't be expressed are skipped.
void LuaTable::writeTable(lua_State* lua, io::OutputStream& out, int table, int margin, bool nested, Path& path)
{
    // Each level keeps its key and value on the stack while deeper ones are written, so room is
    // claimed per level.
    if (!lua_checkstack(lua, 4))
        lang::throwError(LuaException(lang::Format("Out of Lua stack space while writing a table")));
    int count = 0;
    bool empty = true;
    bool inSequence = true;
    lua_pushnil(lua);
    while (lua_next(lua, table))
    {
        int const key = lua_gettop(lua) - 1;
        int const value = key + 1;
        int const keyType = lua_type(lua, key);
        size_t length = 0;
        // Only a string key is read as text: converting a number key would upset the traversal.
        char const* name = keyType == LUA_TSTRING ? lua_tolstring(lua, key, &length) : nullptr;
        // A name with a zero byte inside is longer than strlen() reports and must be quoted. At
        // the top level only valid names are written, since an assignment there needs one.
        bool const validName = name && std::strlen(name) == length && LuaKeywordChecker::isValidKeyName(name);
        if (!isWritableKey(keyType) || !isWritableValue(lua_type(lua, value)) || (!nested && !validName))
        {
            lua_pop(lua, 1);
            continue;
        }
        if (inSequence)
        {
            // Holds only while the traversal yields 1, 2, 3 and so on without a gap. For keys 1, 2
            // and 4, the last is written as [4] = value.
            if (keyType == LUA_TNUMBER && lua_tonumber(lua, key) == count + 1)
            {
                if (empty)
                    writeMargin(out, margin);
                writeValueAt(lua, out, value, margin, path);
                writeChar(out, ',');
                ++count;
                empty = false;
                lua_pop(lua, 1);
                continue;
            }
            inSequence = false;
            // Ends the line of list items before the first entry with a key.
            if (!empty)
                writeChar(out, '\n');
        }
        // A LuaObject puts these two into its table; following them would write the globals and
        // run back into the table itself.
        if (!(name && (equals(name, length, "_G") || equals(name, length, "this"))))
        {
            writeMargin(out, margin);
            if (validName)
            {
                out.write(name, static_cast<int>(length));
            }
            else
            {
                writeChar(out, '[');
                writeValueAt(lua, out, key, margin, path);
                writeChar(out, ']');
            }
            writeString(out, " = ");
            writeValueAt(lua, out, value, margin, path);
            // Fields of a constructor need a separator, while top-level assignments are statements
            // and end with the line.
            if (nested)
                writeChar(out, ',');
            writeChar(out, '\n');
            empty = false;
        }
        lua_pop(lua, 1);
    }
    // No entry with a key ended the line, so it is ended here, also for an empty table.
    if (inSequence)
        writeChar(out, '\n');
}

void LuaTable::writeValueAt(lua_State* lua, io::OutputStream& out, int index, int margin, Path& path)
{
    switch (lua_type(lua, index))
    {
    case LUA_TBOOLEAN:
        writeString(out, lua_toboolean(lua, index) ? "true" : "false");
        break;
    case LUA_TNUMBER:
        writeNumber(out, lua_tonumber(lua, index));
        break;
    case LUA_TSTRING: {
        size_t length = 0;
        char const* text = lua_tolstring(lua, index, &length);
        writeQuoted(out, text, length);
        break;
    }
    case LUA_TTABLE: {
        void const* table = lua_topointer(lua, index);
        // The path holds only the tables now open, not all seen so far. A table referenced twice
        // side by side is therefore allowed; it is written twice and reads back as two tables.
        if (std::find(path.begin(), path.end(), table) != path.end())
            lang::throwError(LuaException(lang::Format("Can't write a table that contains itself")));
        // From write() the path already has one entry at the first constructor, so 150 nested
        // constructors pass and the next one is refused.
        if (static_cast<int>(path.size()) > maxNesting)
            lang::throwError(LuaException(lang::Format("Can't write a table nested more than {0} levels deep", maxNesting)));
        writeString(out, "{\n");
        path.push_back(table);
        writeTable(lua, out, index, margin + 4, true, path);
        // Taken off again so that a sibling may refer to the same table.
        path.pop_back();
        writeMargin(out, margin);
        writeChar(out, '}');
        break;
    }
    default:
        // Reached from writeValue() with a type that has no source form, such as a function;
        // writeTable() filters those out itself.
        writeString(out, "nil");
        break;
    }
}

void LuaTable::writeNumber(io::OutputStream& out, double value)
{
    // Lua's own number format, so that every integer a script keeps reads back equal. Lua
    // keeps one constant for 0 and -0 in a chunk, so neither infinity may divide by a zero
    // constant ("1/0" would read back as -inf after a -0), and -0 is made at run time from a
    // string, not from the zero constant.
    if (std::isnan(value))
    {
        // The sign of the zero constant does not matter here, as either one gives NaN.
        writeString(out, "0/0");
    }
    else if (std::isinf(value))
    {
        // Too large for a double, so the parser reads it as infinity without a division.
        writeString(out, value > 0 ? "1e999" : "-1e999");
    }
    else if (value == 0 && std::signbit(value))
    {
        // Lua converts the string to 0 when the minus is applied, and so gives -0.
        writeString(out, "-\"0\"");
    }
    else
    {
        char text[32];
        // The longest result has 21 characters. Fourteen digits keep 0.1 as "0.1", while 1/3
        // becomes 0.33333333333333 and reads back slightly different.
        std::snprintf(text, sizeof(text), "%.14g", value);
        writeString(out, text);
    }
}

// Escapes what would end or change a string literal: backslashes, quotes, line breaks and zero
// bytes. Other bytes go out as they are, so UTF-8 text is kept.
void LuaTable::writeQuoted(io::OutputStream& out, char const* text, size_t length)
{
    std::string quoted;
    quoted.reserve(length + 2);
    quoted += '"';
    for (size_t i = 0; i < length; ++i)
    {
        char const c = text[i];
        switch (c)
        {
        case '\\': quoted += "\\\\"; break;
        case '"': quoted += "\\\""; break;
        case '\n': quoted += "\\n"; break;
        case '\r': quoted += "\\r"; break;
        // Three digits, so that a digit after it is not taken into the escape.
        case '\0': quoted += "\\000"; break;
        default: quoted += c; break;
        }
    }
    quoted += '"';
    out.write(quoted.data(), static_cast<int>(quoted.size()));
}

void LuaTable::writeChar(io::OutputStream& out, int ch)
{
    ORV_ASSERT(ch >= 0 && ch < 256);
    unsigned char const byte = static_cast<unsigned char>(ch);
    out.write(&byte, 1);
}

void LuaTable::writeString(io::OutputStream& out, char const* text)
{
    out.write(text, static_cast<int>(std::strlen(text)));
}

void LuaTable::writeMargin(io::OutputStream& out, int margin)
{
    if (margin > 0)
    {
        std::string const blanks(static_cast<size_t>(margin), ' ');
        out.write(blanks.data(), margin);
    }
}

// Runs the stream as a Lua chunk whose global assignments land in this table. Fields the text does
// not assign keep their values, and a binary chunk is refused.
void LuaTable::read(io::InputStream& in)
{
    ORV_ASSERT(m_luastate);
    ORV_ASSERT(m_ref >= 0);
    m_luastate->load(in, in.toString(), this, true);
}
} // namespace lua
