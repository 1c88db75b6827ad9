#ifndef LUA_LUAOBJECT_H
#define LUA_LUAOBJECT_H

#include <lua/LuaFunctor.h>
#include <lua/LuaStackRestore.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>

namespace lua
{
/**
 * A Lua table that stands for a native object: t[0] is the object's address, t._G the
 * global table and t.this the table itself. Native methods are stored in it by name as
 * closures bound to the object, so scripts call them with a dot: obj.method(1, 2).
 *
 * In the constructor of a class that derives from it:
 *
 *     registerMethod("getScore", &Game::getScore);       // typed: float Game::getScore(std::string const&)
 *     registerLuaMethod("print", this, &Game::print);    // raw: int Game::print(lua::LuaState*)
 *
 * The object must outlive every script call of its methods.
 */
class LuaObject : public LuaTable
{
public:
    explicit LuaObject(LuaState* luastate);
    ~LuaObject() override;

    // A copy would share the table, whose closures stay bound to the original.
    LuaObject(LuaObject const&) = delete;
    LuaObject& operator=(LuaObject const&) = delete;

    /**
     * Stores under name a closure of dispatch with the functor's three words as upvalues.
     * The functor's object must be this object.
     */
    void registerClosure(char const* name, LuaFunctor const* lf, int (*dispatch)(lua_State*));

    /**
     * Typed method: arguments (float, int, unsigned int, bool, std::string, by value or
     * const reference) are read from the script's arguments by position with strict type
     * checks; the result (void, float, bool, std::string or lua::LuaTable) is pushed.
     * T is this object's class or one of its bases.
     */
    template <class T, class R, class... A>
    void registerMethod(char const* name, R (T::*method)(A...));
    template <class T, class R, class... A>
    void registerMethod(char const* name, R (T::*method)(A...) const);

    /** Raw method: gets the state, reads its own arguments, pushes its results and returns their count. */
    template <class T>
    void registerLuaMethod(char const* name, T* obj, int (T::*func)(LuaState*));

    /** Calls this table's function of that name with no arguments and no results. */
    void call(char const* name);
    /** The same with arguments: float, bool, std::string (or a literal) and lua::LuaTable. */
    template <class... A>
    void call(char const* name, A const&... args);

private:
    template <class T, class F>
    void registerTyped(char const* name, F method);
    /** Stores the closure on top of the stack in this table under name; pops it. */
    void storeClosure(char const* name);
};
} // namespace lua

#include <lua/LuaObject.inl>

#endif
