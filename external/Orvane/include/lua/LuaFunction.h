#ifndef LUA_LUAFUNCTION_H
#define LUA_LUAFUNCTION_H

#include <lang/Assert.h>
#include <lang/Object.h>
#include <lua/LuaState.h>
#include <lua/detail/Values.h>

namespace lua
{
/** A Lua function kept by native code through a registry reference, to be called later. */
class LuaFunction : public lang::Object
{
public:
    /** An empty handle. */
    LuaFunction();
    LuaFunction(LuaFunction const& other);
    LuaFunction& operator=(LuaFunction const& other);
    ~LuaFunction() override;

    /** Pushes the function. */
    void getRef() const;

    /**
     * Calls the function with the arguments (float, bool, std::string, lua::LuaTable) and no
     * results. Runs protected: the stack is left as it was, also when the call fails.
     */
    template <class... A>
    void operator()(A const&... args)
    {
        ORV_ASSERT(m_luastate && m_ref >= 0);
        getRef();
        (detail::pushValue(m_luastate->lua(), args), ...);
        m_luastate->call(static_cast<int>(sizeof...(A)), 0);
    }

    LuaState* luaState() const { return m_luastate; }

private:
    friend class LuaState;

    LuaState* m_luastate;
    int m_ref;

    /** References the function at the stack index. */
    LuaFunction(LuaState* luastate, int index);
    void release();
};
} // namespace lua

#endif
