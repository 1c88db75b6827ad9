/*
 * Owns a Lua interpreter and carries failures between C++ and Lua without letting an exception
 * cross Lua's C frames. Native functions run under runFunction(), which catches what they throw;
 * keepException() stores it, a Lua error unwinds the Lua side, and call() rethrows the stored
 * exception in C++. Argument errors go to m_raised and a script may catch them; other failures go
 * to m_pending and pass through the wrapped catchers such as pcall. The stack methods work on
 * m_thread, which starts as the main state.
 */
#include <lua/LuaState.h>
#include <lua/LuaArgumentException.h>
#include <lua/LuaException.h>
#include <lua/LuaFunction.h>
#include <lua/LuaStackRestore.h>
#include <lua/detail/Numbers.h>
#include <io/InputStream.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <lua.hpp>
#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lua
{
namespace
{
// Its address is the registry key of the state for coroutines, whose lua_State differs from
// the main thread's.
char const s_stateKey = 0;

struct LibraryOpener
{
    char const* name;
    lua_CFunction open;
};

// Makes a relative index absolute so that later pushes don't shift it: with five values on the
// stack, -2 becomes 4. Pseudo-indices such as the registry's stay as they are.
int absIndex(lua_State* lua, int index)
{
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(lua) + index + 1;
}

/** An error value as text; error() may be given any value, or none. */
std::string describeValue(lua_State* lua, int index)
{
    int const type = lua_type(lua, index);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t length = 0;
        // A number is turned into a string in its stack slot by this call.
        char const* text = lua_tolstring(lua, index, &length);
        return std::string(text, length);
    }
    return std::string("(error object is a ") + lua_typename(lua, type == LUA_TNONE ? LUA_TNIL : type) + " value)";
}

// Lookups that may run metamethods, called through LuaState::call so their errors are caught.
int getTableStep(lua_State* lua)
{
    lua_gettable(lua, 1);
    return 1;
}

int setTableStep(lua_State* lua)
{
    lua_settable(lua, 1);
    return 0;
}

// Returns the next key and value, or no results at the end, which is how LuaState::next() sees
// that the traversal is over.
int nextStep(lua_State* lua)
{
    return lua_next(lua, 1) ? 2 : 0;
}
} // namespace

// In Lua 5.1 luaopen_base also creates the coroutine table, which prepare() needs when it wraps
// resume.
static LibraryOpener const libsToOpen[] = {
    {"", luaopen_base},
    {LUA_LOADLIBNAME, luaopen_package},
    {LUA_TABLIBNAME, luaopen_table},
    {LUA_IOLIBNAME, luaopen_io},
    {LUA_OSLIBNAME, luaopen_os},
    {LUA_STRLIBNAME, luaopen_string},
    {LUA_MATHLIBNAME, luaopen_math},
};

// State of one lua_load() run. The buffer lives here because Lua goes on reading a returned block
// until it asks for the next one.
struct LuaState::ChunkReader
{
    LuaState* luastate;
    io::InputStream& in;
    int budget;
    bool textOnly;
    bool first;
    char buffer[2048];
};

LuaState::LuaState() : m_lua(luaL_newstate()), m_thread(m_lua)
{
    if (!m_lua)
        lang::throwError(LuaException(lang::Format("Failed to initialized Lua interpreter")));
    try
    {
        prepare();
    }
    catch (...)
    {
        // The destructor does not run when the constructor throws, so the state is closed here,
        // after the reference into it is given up.
        m_globals = LuaTable();
        lua_close(m_lua);
        throw;
    }
}

LuaState::~LuaState()
{
    // As a member, m_globals would be destroyed only after lua_close(), so its reference is
    // dropped while the state is still open.
    m_globals = LuaTable();
    lua_close(m_lua);
}

// The order matters: the libraries must be open before error is replaced and the catchers are
// wrapped, since both change what luaopen_base has put there.
void LuaState::prepare()
{
    lua_State* lua = m_lua;
    lua_atpanic(lua, &LuaState::panic);
    for (LibraryOpener const& lib : libsToOpen)
    {
        lua_pushcfunction(lua, lib.open);
        lua_pushstring(lua, lib.name);
        call(1, 0);
    }

    lua_pushstring(lua, "error");
    lua_pushlightuserdata(lua, this);
    lua_pushcclosure(lua, &LuaState::handleError, 1);
    lua_rawset(lua, LUA_GLOBALSINDEX);

    // These catch Lua errors; wrapped, they let the engine's failures pass on to native code.
    guardCatcher(nullptr, "pcall");
    guardCatcher(nullptr, "xpcall");
    guardCatcher(nullptr, "load");
    guardCatcher("coroutine", "resume");

    // Two registry entries lead back to this object: one keyed by the main lua_State and one by
    // s_stateKey. stateOf() tries them in that order.
    lua_pushlightuserdata(lua, lua);
    lua_pushlightuserdata(lua, this);
    lua_rawset(lua, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(lua, const_cast<char*>(&s_stateKey));
    lua_pushlightuserdata(lua, this);
    lua_rawset(lua, LUA_REGISTRYINDEX);

    lua_pushvalue(lua, LUA_GLOBALSINDEX);
    // The handle is filled by hand to refer to the existing globals table; the LuaTable
    // constructor that takes a state would make a new one.
    m_globals.m_ref = luaL_ref(lua, LUA_REGISTRYINDEX);
    m_globals.m_luastate = this;
}

// Replaces a function in the globals or in a library table by rethrowingCatcher(), with the
// original as its first upvalue and this state as its second.
void LuaState::guardCatcher(char const* library, char const* name)
{
    lua_State* lua = m_lua;
    LuaStackRestore restore(lua);
    if (library)
    {
        lua_pushstring(lua, library);
        lua_rawget(lua, LUA_GLOBALSINDEX);
    }
    else
    {
        lua_pushvalue(lua, LUA_GLOBALSINDEX);
    }
    int const table = lua_gettop(lua);
    ORV_ASSERT(lua_istable(lua, table));
    lua_pushstring(lua, name);
    // The name is pushed twice: the lookup turns the upper one into the function, and the lower
    // one stays as the key for the final store.
    lua_pushstring(lua, name);
    lua_rawget(lua, table);
    ORV_ASSERT(lua_isfunction(lua, -1));
    lua_pushlightuserdata(lua, this);
    lua_pushcclosure(lua, &LuaState::rethrowingCatcher, 2);
    lua_rawset(lua, table);
}

int LuaState::top() const
{
    return lua_gettop(m_thread);
}

void LuaState::pop(int n)
{
    lua_pop(m_thread, n);
}

void LuaState::push(int index)
{
    lua_pushvalue(m_thread, index);
}

LuaState::Type LuaState::type(int index) const
{
    return static_cast<Type>(lua_type(m_thread, index));
}

bool LuaState::isNil(int index) const
{
    return lua_type(m_thread, index) == LUA_TNIL;
}

bool LuaState::isBoolean(int index) const
{
    return lua_type(m_thread, index) == LUA_TBOOLEAN;
}

bool LuaState::isTable(int index) const
{
    return lua_type(m_thread, index) == LUA_TTABLE;
}

// Also true for a string that reads as a number, such as "12", while toNumber() and toInt() throw
// for that string.
bool LuaState::isNumber(int index) const
{
    return lua_isnumber(m_thread, index) != 0;
}

// Also true for a number, which toString() refuses.
bool LuaState::isString(int index) const
{
    return lua_isstring(m_thread, index) != 0;
}

// Compares exact types, without Lua's conversions between strings and numbers. The getters rely on
// it to throw before they read a wrong value.
void LuaState::checkType(int index, Type type) const
{
    int const found = lua_type(m_thread, index);
    if (found != type)
        lang::throwError(LuaException(lang::Format("Excepted type {0} at stack position {1} but found {2}{3}", toString(type),
                                                   index, toString(static_cast<Type>(found)), getStackTrace(m_thread))));
}

bool LuaState::toBoolean(int index) const
{
    checkType(index, TYPE_BOOLEAN);
    return lua_toboolean(m_thread, index) != 0;
}

float LuaState::toNumber(int index) const
{
    checkType(index, TYPE_NUMBER);
    // Lua keeps doubles, so whole numbers above 2^24 may be rounded here: 16777217 becomes
    // 16777216. toInt() starts from the double and does not have this loss.
    return static_cast<float>(lua_tonumber(m_thread, index));
}

int LuaState::toInt(int index) const
{
    checkType(index, TYPE_NUMBER);
    return detail::numberToInt(lua_tonumber(m_thread, index));
}

unsigned LuaState::toUnsigned(int index) const
{
    checkType(index, TYPE_NUMBER);
    return detail::numberToUnsigned(lua_tonumber(m_thread, index));
}

char const* LuaState::toString(int index) const
{
    checkType(index, TYPE_STRING);
    // The text belongs to Lua and stays valid only while the string is still referenced there, for
    // instance by its stack slot.
    return lua_tostring(m_thread, index);
}

LuaTable LuaState::toTable(int index)
{
    checkType(index, TYPE_TABLE);
    LuaTable table;
    // luaL_ref pops its value, so it is given a copy and the stack height does not change.
    lua_pushvalue(m_thread, index);
    table.m_ref = luaL_ref(m_thread, LUA_REGISTRYINDEX);
    table.m_luastate = this;
    return table;
}

LuaFunction LuaState::toFunction(int index)
{
    checkType(index, TYPE_FUNCTION);
    return LuaFunction(this, index);
}

void LuaState::pushBoolean(bool value)
{
    lua_pushboolean(m_thread, value ? 1 : 0);
}

void LuaState::pushNumber(float value)
{
    lua_pushnumber(m_thread, value);
}

void LuaState::pushNil()
{
    lua_pushnil(m_thread);
}

void LuaState::pushLightUserData(void* p)
{
    lua_pushlightuserdata(m_thread, p);
}

void LuaState::pushString(char const* str)
{
    pushString(m_thread, str);
}

void LuaState::pushString(std::string const& str)
{
    pushString(m_thread, str);
}

void LuaState::pushString(lua_State* lua, char const* str)
{
    // Lua 5.1 pushes nil for a null pointer.
    lua_pushstring(lua, str);
}

void LuaState::pushString(lua_State* lua, std::string const& str)
{
    // The length is passed on, so zero bytes inside the text survive.
    lua_pushlstring(lua, str.data(), str.size());
}

// A null pointer or an empty handle pushes nil, so exactly one value is pushed in each case.
void LuaState::pushTable(lua_State* lua, LuaTable const* table)
{
    if (table && table->m_ref >= 0)
        lua_rawgeti(lua, LUA_REGISTRYINDEX, table->m_ref);
    else
        lua_pushnil(lua);
}

void LuaState::pushCClosure(int (*fn)(lua_State*), int n)
{
    lua_pushcclosure(m_thread, fn, n);
}

// Puts the state and the functor into a userdata that becomes the closure's only upvalue, where
// getDispatchData() finds them. The block is freed by the collector and has no __gc, so no
// destructor runs for the Binding.
void LuaState::pushFunctorClosure(LuaFunctor const& lf, int (*fn)(lua_State*))
{
    // Scripts cannot reach a closure's upvalues (the debug library is not opened).
    Binding* binding = static_cast<Binding*>(lua_newuserdata(m_thread, sizeof(Binding)));
    *binding = Binding{this, lf};
    lua_pushcclosure(m_thread, fn, 1);
}

void LuaState::newTable()
{
    lua_newtable(m_thread);
}

// Replaces the key on top of the stack by the table's value for it, honouring __index. The key
// must lie above the table, so removing it leaves the table's position alone.
void LuaState::getTable(int index)
{
    checkType(index, TYPE_TABLE);
    lua_State* lua = m_thread;
    int const table = absIndex(lua, index);
    ORV_ASSERT(table < lua_gettop(lua));
    lua_pushcfunction(lua, &getTableStep);
    lua_pushvalue(lua, table);
    // The stack now ends in key, function, table, key. Removing the lowest of the four leaves a
    // plain call with two arguments.
    lua_pushvalue(lua, -3);
    // The key is consumed also when the lookup fails.
    lua_remove(lua, -4);
    call(2, 1);
}

// Consumes the key and the value on top of the stack, honouring __newindex.
void LuaState::setTable(int index)
{
    checkType(index, TYPE_TABLE);
    lua_State* lua = m_thread;
    int const table = absIndex(lua, index);
    ORV_ASSERT(table < lua_gettop(lua) - 1);
    lua_pushcfunction(lua, &setTableStep);
    // Moves the function under key and value; the second insert then puts the table between
    // function and key, giving the argument order setTableStep() expects.
    lua_insert(lua, -3);
    lua_pushvalue(lua, table);
    lua_insert(lua, -3);
    call(3, 0);
}

// Replaces the key on top by the next key and its value and returns true, or consumes it and
// returns false at the end. A nil key starts the traversal.
bool LuaState::next(int index)
{
    checkType(index, TYPE_TABLE);
    lua_State* lua = m_thread;
    int const table = absIndex(lua, index);
    int const key = lua_gettop(lua);
    ORV_ASSERT(table < key);
    lua_pushcfunction(lua, &nextStep);
    lua_insert(lua, -2);
    lua_pushvalue(lua, table);
    lua_insert(lua, -2);
    call(2, LUA_MULTRET);
    // With the key at slot 4, a pair leaves the height at 5 and the end of the table leaves it at
    // 3.
    return lua_gettop(lua) > key;
}

// Stores the value on top of the stack and pops it, without metamethods. A relative index counts
// with that value still in place.
void LuaState::rawSetI(int index, int n)
{
    checkType(index, TYPE_TABLE);
    lua_rawseti(m_thread, index, n);
}

// Pops the environment table from the top; a relative index counts with it in place, so a function
// right below it is -2.
void LuaState::setFEnv(int index)
{
    checkType(index, TYPE_FUNCTION);
    checkType(-1, TYPE_TABLE);
    lua_setfenv(m_thread, index);
}

void LuaState::call(int nargs, int nresults)
{
    lua_State* lua = m_thread;
    // The height below the function: with five values and two arguments, the function is at 3 and
    // base is 2. A failure cuts the stack back to here.
    int const base = lua_gettop(lua) - nargs - 1;
    ORV_ASSERT(nargs >= 0 && base >= 0);
    int const status = lua_pcall(lua, nargs, nresults, 0);
    // A failure that something in Lua swallowed still reaches the caller.
    if (status != 0 || m_pending)
        throwFailure(base, status);
}

// Turns a failed call into a C++ exception and does not return. A pending failure wins, then a
// raised argument error that arrived unchanged, and otherwise a new LuaException is made from the
// message.
void LuaState::throwFailure(int base, int status)
{
    lua_State* lua = m_thread;
    // Read first, because lua_settop() below drops the error value.
    std::string const message = status != 0 ? describeValue(lua, -1) : std::string();
    lua_settop(lua, base);
    std::exception_ptr const raised = m_raised;
    // The stored exceptions are cleared before anything is thrown, so that the next call does not
    // report them again.
    m_raised = nullptr;
    if (m_pending)
    {
        std::exception_ptr const e = m_pending;
        m_pending = nullptr;
        m_pendingText.clear();
        std::rethrow_exception(e);
    }
    // Unless something on the way changed the error (coroutine.wrap adds a position).
    if (raised && status != 0 && message == m_raisedText)
        std::rethrow_exception(raised);
    lang::throwError(LuaException(lang::Format("{0}{1}", message, getStackTrace(lua))));
}

// Unlike LuaTable::read(), this also accepts a precompiled binary chunk.
void LuaState::compile(io::InputStream& in, std::string const& name, LuaTable* env)
{
    load(in, name, env, false);
}

// Compiles the stream as one chunk, gives it env as its environment if there is one, and runs it
// without keeping results.
void LuaState::load(io::InputStream& in, std::string const& name, LuaTable* env, bool textOnly)
{
    LuaStackRestore restore(this);
    lua_State* lua = m_thread;
    // At most the bytes available at this moment are read.
    ChunkReader reader{this, in, in.available(), textOnly, true, {}};
    int const base = lua_gettop(lua);
    int const status = lua_load(lua, &LuaState::readChunk, &reader, name.c_str());
    // Checked whatever the status is: after a failed read the parser sees only a shorter text,
    // which may compile or give a misleading syntax error.
    if (m_pending)
        throwFailure(base, status);
    if (status != 0)
    {
        checkType(-1, TYPE_STRING);
        lang::throwError(LuaException(lang::Format("Error while compiling Lua: {0}", describeValue(lua, -1))));
    }
    if (env)
    {
        pushTable(lua, env);
        setFEnv(-2);
    }
    call(0, 0);
}

// Hands the stream to Lua in blocks; null with size 0 means the end. With 5000 bytes available the
// blocks are 2048, 2048 and 904 if each read is filled.
char const* LuaState::readChunk(lua_State*, void* data, size_t* size)
{
    ChunkReader* reader = static_cast<ChunkReader*>(data);
    *size = 0;
    if (reader->budget <= 0)
        return nullptr;
    // Called from inside the parser: nothing may be thrown through it.
    try
    {
        int const wanted = std::min(reader->budget, static_cast<int>(sizeof(reader->buffer)));
        int const n = reader->in.read(reader->buffer, wanted);
        if (n <= 0)
        {
            reader->budget = 0;
            return nullptr;
        }
        ORV_ASSERT(n <= wanted);
        // Lua tells a binary chunk by its first byte, so testing the start of the first block is
        // enough.
        if (reader->textOnly && reader->first && reader->buffer[0] == LUA_SIGNATURE[0])
            lang::throwError(LuaException(lang::Format("Refused to read {0}: it holds a binary Lua chunk, not text", reader->in.toString())));
        reader->first = false;
        reader->budget -= n;
        *size = static_cast<size_t>(n);
        return reader->buffer;
    }
    catch (...)
    {
        reader->luastate->keepException(std::current_exception());
        reader->budget = 0;
    }
    return nullptr;
}

// Stores a caught exception and its message for the Lua error that follows. The text is made here,
// inside a try, so that raiseKept() has no throwing work left.
void LuaState::keepException(std::exception_ptr e) noexcept
{
    // The first failure is the cause; later ones happen while it passes through error handlers.
    if (m_pending)
        return;
    bool argumentError = false;
    std::string text;
    try
    {
        try
        {
            std::rethrow_exception(e);
        }
        catch (LuaArgumentException const& t)
        {
            argumentError = true;
            text = t.getMessage().format();
        }
        catch (lang::Throwable const& t)
        {
            text = t.getMessage().format();
        }
        catch (std::exception const& x)
        {
            text = x.what();
        }
        catch (...)
        {
            text = "unknown native exception";
        }
    }
    catch (...)
    {
        // Building the text failed; the exception itself is still kept.
        text.clear();
    }
    if (argumentError)
    {
        m_raised = e;
        m_raisedText.swap(text);
    }
    else
    {
        m_pending = e;
        m_pendingText.swap(text);
    }
}

// Turns an exception into -1, which no valid result count can be. On return the C++ frames of fn
// are gone, so finishNative() can raise a Lua error.
int LuaState::runFunction(lua_State* lua, int (*fn)(lua_State*)) noexcept
{
    try
    {
        return fn(lua);
    }
    catch (...)
    {
        keepException(std::current_exception());
    }
    return -1;
}

int LuaState::finishNative(lua_State* lua, LuaState* luastate, int results)
{
    return results >= 0 ? results : raiseKept(lua, luastate);
}

int LuaState::raiseKept(lua_State* lua, LuaState* luastate)
{
    // Only plain values are alive from here up to the Lua frame, so the jump skips no destructor.
    std::string const& text = luastate->m_pending ? luastate->m_pendingText : luastate->m_raisedText;
    lua_pushlstring(lua, text.data(), text.size());
    return lua_error(lua);
}

int LuaState::callGuarded(lua_State* lua, int (*fn)(lua_State*))
{
    LuaState* luastate = stateOf(lua);
    return finishNative(lua, luastate, luastate->runFunction(lua, fn));
}

// Stands in for the script function error. The LuaException becomes a pending failure, so a
// script's error() passes its own pcall and reaches the native caller.
int LuaState::handleError(lua_State* lua)
{
    LuaState* luastate = static_cast<LuaState*>(lua_touserdata(lua, lua_upvalueindex(1)));
    ORV_ASSERT(luastate);
    return finishNative(lua, luastate, luastate->runOn(lua, [lua]() -> int {
        // A level argument is ignored: the call stack is given whole.
        lang::throwError(LuaException(lang::Format("{0}{1}", describeValue(lua, 1), getStackTrace(lua))));
    }));
}

// Runs the original catcher with the script's arguments and then looks for a pending failure. If
// there is one it is raised again, so nested pcalls each pass it outwards until call() rethrows
// it.
int LuaState::rethrowingCatcher(lua_State* lua)
{
    LuaState* luastate = static_cast<LuaState*>(lua_touserdata(lua, lua_upvalueindex(2)));
    lua_pushvalue(lua, lua_upvalueindex(1));
    // With the original under the arguments, everything above slot 1 is an argument; after the
    // call only results are left on the stack.
    lua_insert(lua, 1);
    lua_call(lua, lua_gettop(lua) - 1, LUA_MULTRET);
    if (luastate->m_pending)
    {
        lua_pushlstring(lua, luastate->m_pendingText.data(), luastate->m_pendingText.size());
        return lua_error(lua);
    }
    // An argument error inside was the script's to catch, and it has.
    luastate->m_raised = nullptr;
    return lua_gettop(lua);
}

int LuaState::panic(lua_State* lua)
{
    // Every entry into Lua is protected, so only an engine bug gets here; throwing would
    // unwind through Lua's C frames.
    char const* message = lua_tostring(lua, -1);
    lang::Debug::printf("Unprotected Lua error: %s\n", message ? message : "(not a string)");
    lang::assertionFailed("unprotected Lua error", __func__, __FILE__, __LINE__);
}

// Finds the owner of a lua_State. A coroutine has no entry under its own address, so the lookup
// falls back to the shared key.
LuaState* LuaState::stateOf(lua_State* lua)
{
    lua_pushlightuserdata(lua, lua);
    lua_rawget(lua, LUA_REGISTRYINDEX);
    if (!lua_islightuserdata(lua, -1))
    {
        lua_pop(lua, 1);
        lua_pushlightuserdata(lua, const_cast<char*>(&s_stateKey));
        lua_rawget(lua, LUA_REGISTRYINDEX);
    }
    LuaState* luastate = static_cast<LuaState*>(lua_touserdata(lua, -1));
    lua_pop(lua, 1);
    ORV_ASSERT(luastate);
    return luastate;
}

void LuaState::getDispatchData(lua_State* lua, LuaState** luastate, LuaFunctor* lf)
{
    Binding const* binding = static_cast<Binding const*>(lua_touserdata(lua, lua_upvalueindex(1)));
    ORV_ASSERT(binding);
    *luastate = binding->luastate;
    *lf = binding->lf;
    ORV_ASSERT(lf->obj);
}

// Lists up to ten levels, starting at 1 because level 0 is the function now running, normally the
// native one that reports the failure.
std::string LuaState::getStackTrace(lua_State* lua)
{
    std::string text;
    lua_Debug ar;
    int level = 1;
    for (; level <= 10 && lua_getstack(lua, level, &ar); ++level)
    {
        lua_getinfo(lua, "Snl", &ar);
        if (level == 1)
            text += "\nCall stack:\n";
        char line[512];
        char const* source = ar.source ? ar.source : "?";
        size_t const length = std::strlen(source);
        // A long chunk name keeps its end, where the file name is.
        if (length > 480)
            std::snprintf(line, sizeof(line), "...%s(%i)\n", source + length - 477, ar.currentline);
        else
            std::snprintf(line, sizeof(line), "%s(%i)\n", source, ar.currentline);
        text += line;
    }
    text += level > 1 ? "(end)\n" : " (call stack not available)";
    return text;
}

// The names stand in the order of Lua's type codes, from nil at 0 to thread at 8. The code for an
// empty stack slot, -1, gives "INVALID".
char const* LuaState::toString(Type type)
{
    static char const* const names[] = {"NIL", "BOOLEAN", "LIGHTUSERDATA", "NUMBER", "STRING",
                                        "TABLE", "FUNCTION", "USERDATA", "THREAD"};
    int const i = static_cast<int>(type);
    return i >= 0 && i < static_cast<int>(sizeof(names) / sizeof(names[0])) ? names[i] : "INVALID";
}
} // namespace lua
