#ifndef LUA_LUASTATE_H
#define LUA_LUASTATE_H

#include <lang/Object.h>
#include <lua/LuaFunctor.h>
#include <lua/LuaTable.h>
#include <exception>
#include <string>

struct lua_State;

namespace io
{
class InputStream;
}

namespace lua
{
class LuaFunction;
template <class T, class F>
class LuaRawMethodDispatcher;
template <class T>
class LuaStateMethodDispatcher;

/**
 * The Lua interpreter. Every entry from native code into Lua runs protected and every native
 * function that Lua calls catches C++ exceptions, so a failure on either side reaches the
 * native caller as an exception: the one that native code threw, or lua::LuaException for
 * a Lua failure. A script's pcall, xpcall, coroutine.resume and load cannot catch failures
 * raised by native code or by error(), save a lua::LuaArgumentException: that one is a plain
 * Lua error, which they catch, and which reaches an uncaught native caller as itself.
 *
 * The stack operations work on the thread that is running: the main thread, or the coroutine
 * that called the native method being dispatched.
 */
class LuaState : public lang::Object
{
public:
    /** Lua 5.1's type codes. */
    enum Type
    {
        TYPE_INVALID = -1,
        TYPE_NIL = 0,
        TYPE_BOOLEAN = 1,
        TYPE_LIGHTUSERDATA = 2,
        TYPE_NUMBER = 3,
        TYPE_STRING = 4,
        TYPE_TABLE = 5,
        TYPE_FUNCTION = 6,
        TYPE_USERDATA = 7,
        TYPE_THREAD = 8,
    };

    /** @exception LuaException when the interpreter cannot be created. */
    LuaState();
    ~LuaState() override;

    LuaState(LuaState const&) = delete;
    LuaState& operator=(LuaState const&) = delete;

    /** The thread the state works on now. */
    lua_State* lua() const { return m_thread; }

    int top() const;
    void pop(int n);
    /** Pushes a copy of the value at the index. */
    void push(int index);

    /** TYPE_INVALID for a position that holds no value. */
    Type type(int index) const;
    bool isNil(int index) const;
    bool isBoolean(int index) const;
    bool isTable(int index) const;
    /** Also true for a numeric string. */
    bool isNumber(int index) const;
    /** Also true for a number. */
    bool isString(int index) const;

    /** @exception LuaException "Excepted type ..." unless the type is exactly the one given. */
    void checkType(int index, Type type) const;
    bool toBoolean(int index) const;
    /** Numbers only; numeric strings are refused. */
    float toNumber(int index) const;
    /** A number cut toward zero, saturating at the ends of the range (NaN gives 0). */
    int toInt(int index) const;
    /** A number cut toward zero; negative numbers and NaN give 0, large ones saturate. */
    unsigned toUnsigned(int index) const;
    /** Strings only; numbers are refused. */
    char const* toString(int index) const;
    /** A new handle with a reference of its own. */
    LuaTable toTable(int index);
    LuaFunction toFunction(int index);

    LuaTable& globals() { return m_globals; }

    void pushBoolean(bool value);
    void pushNumber(float value);
    void pushNil();
    void pushLightUserData(void* p);
    void pushString(char const* str);
    /** Keeps zero bytes. */
    void pushString(std::string const& str);
    static void pushString(lua_State* lua, char const* str);
    static void pushString(lua_State* lua, std::string const& str);
    /** Nil for a null pointer or a handle without a reference. */
    static void pushTable(lua_State* lua, LuaTable const* table);
    /** A C closure over the top n values. fn must be one that cannot let a C++ exception out. */
    void pushCClosure(int (*fn)(lua_State*), int n);
    /** A closure of fn bound to this state and the functor's method, as getDispatchData reads them. */
    void pushFunctorClosure(LuaFunctor const& lf, int (*fn)(lua_State*));
    /** A closure of a raw method: bound to this state, obj and method. */
    template <class T>
    void pushMethodClosure(T* obj, int (T::*method)(LuaState*));
    void newTable();

    /** Replaces the key on top with t[key]; metamethods apply. */
    void getTable(int index);
    /** t[key] = value from the two top values, which are popped; metamethods apply. */
    void setTable(int index);
    /** One traversal step: replaces the key on top with the next key and its value, or pops it and returns false. */
    bool next(int index);
    /** Raw t[n] = the top value, which is popped. */
    void rawSetI(int index, int n);
    /** Makes the table on top (popped) the environment of the function at the index. */
    void setFEnv(int index);

    /**
     * Calls the function below the nargs arguments, leaving nresults results. Runs protected:
     * on failure the function and arguments are gone and the exception is thrown.
     */
    void call(int nargs, int nresults);

    /**
     * Loads the stream's chunk (in 2048-byte pieces) and runs it, with env as its
     * environment when not null.
     * @exception LuaException "Error while compiling Lua: ..." or the chunk's failure.
     */
    void compile(io::InputStream& in, std::string const& name, LuaTable* env);

    /** The scripts' error(): raises a lua::LuaException of the message and the call stack. */
    static int handleError(lua_State* lua);
    /** "\nCall stack:\n", one "source(line)\n" per Lua level 1 to 10, "(end)\n"; or " (call stack not available)". */
    static std::string getStackTrace(lua_State* lua);
    /** Inside a native closure: the owning state and the method it is bound to. */
    static void getDispatchData(lua_State* lua, LuaState** luastate, LuaFunctor* lf);
    static char const* toString(Type type);

    /**
     * A C function that runs F and turns a C++ exception escaping it into a Lua error that
     * reaches the native caller. F works on its lua_State directly; it may raise Lua errors
     * itself only where no C++ object with a destructor is alive.
     */
    template <int (*F)(lua_State*)>
    static int guardedFunction(lua_State* lua)
    {
        return callGuarded(lua, F);
    }

private:
    template <class T, class F>
    friend class LuaRawMethodDispatcher;
    template <class T>
    friend class LuaStateMethodDispatcher;
    friend class LuaTable;
    struct ChunkReader;

    /**
     * The one upvalue of a method closure, a full userdata: everything the dispatcher needs in
     * one read. The state lives in it so that a call needs no registry lookup.
     */
    struct Binding
    {
        LuaState* luastate;
        LuaFunctor lf;
    };

    lua_State* m_lua;
    LuaTable m_globals;
    /** The main thread, or the coroutine whose native call is being dispatched. */
    lua_State* m_thread;
    /** The failure on its way through Lua frames to the native caller. */
    std::exception_ptr m_pending;
    std::string m_pendingText;
    /** A lua::LuaArgumentException raised as a Lua error, until a catcher or the native caller takes it. */
    std::exception_ptr m_raised;
    std::string m_raisedText;

    void prepare();
    void guardCatcher(char const* library, char const* name);
    void load(io::InputStream& in, std::string const& name, LuaTable* env, bool textOnly);
    [[noreturn]] void throwFailure(int base, int status);
    void keepException(std::exception_ptr e) noexcept;
    /**
     * Runs body() with the state working on the calling thread lua. Returns body's result, or
     * -1 when a C++ exception escaped it; the exception is then kept for raiseKept.
     */
    template <class Body>
    int runOn(lua_State* lua, Body const& body) noexcept;
    int runFunction(lua_State* lua, int (*fn)(lua_State*)) noexcept;

    static LuaState* stateOf(lua_State* lua);
    static int finishNative(lua_State* lua, LuaState* luastate, int results);
    /** Raises the kept failure as a Lua error that reaches the native caller; does not return. */
    static int raiseKept(lua_State* lua, LuaState* luastate);
    static int callGuarded(lua_State* lua, int (*fn)(lua_State*));
    static int rethrowingCatcher(lua_State* lua);
    static int panic(lua_State* lua);
    static char const* readChunk(lua_State* lua, void* data, size_t* size);
};
template <class Body>
int LuaState::runOn(lua_State* lua, Body const& body) noexcept
{
    lua_State* const saved = m_thread;
    m_thread = lua;
    int results;
    try
    {
        results = body();
    }
    catch (...)
    {
        keepException(std::current_exception());
        results = -1;
    }
    m_thread = saved;
    return results;
}
} // namespace lua

#endif
