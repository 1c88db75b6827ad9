/*
 * Limits what a Lua state may run and allocate for as long as a LuaBudget lives. The constructor
 * saves the state's allocator, count hook and string metatable and puts its own in place; the
 * destructor puts the saved ones back. The allocator's user data is the Impl itself, which is how
 * the static callbacks find their counters.
 */
#include <lua/LuaBudget.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <lua.hpp>

namespace lua
{
namespace
{
// A budget is checked in steps of this size: with 2500 instructions the checks at 1000 and 2000
// pass and the one at 3000 fails.
int const HOOK_EVERY = 1000;
} // namespace

class LuaBudget::Impl
{
public:
    Impl(lua_State* lua, long instructions, size_t bytes)
        : m_lua(lua), m_alloc(lua_getallocf(lua, &m_allocData)), m_hook(lua_gethook(lua)),
          m_hookMask(lua_gethookmask(lua)), m_hookCount(lua_gethookcount(lua)), m_budget(instructions),
          m_instructions(0), m_bytesLeft(bytes), m_stringMeta(LUA_NOREF), m_refusal(LUA_NOREF)
    {
        // Only one budget at a time can be open on a state.
        ORV_ASSERT(m_alloc != &Impl::allocate);
        // Everything the budget needs is made before the allocator counts.
        lua_pushliteral(lua, "");
        if (lua_getmetatable(lua, -1))
        {
            // All strings share one metatable, so taking it off this one turns off calls such as
            // s:rep() everywhere until the destructor restores it.
            m_stringMeta = luaL_ref(lua, LUA_REGISTRYINDEX);
            lua_pushnil(lua);
            lua_setmetatable(lua, -2);
        }
        lua_pop(lua, 1);
        lua_pushcfunction(lua, &LuaState::guardedFunction<&Impl::refuse>);
        m_refusal = luaL_ref(lua, LUA_REGISTRYINDEX);
        lua_setallocf(lua, &Impl::allocate, this);
        lua_sethook(lua, &Impl::count, LUA_MASKCOUNT, HOOK_EVERY);
    }

    ~Impl()
    {
        lua_State* lua = m_lua;
        lua_sethook(lua, m_hook, m_hookMask, m_hookCount);
        // The old allocator is back before the cleanup below, so nothing there is charged or
        // refused.
        lua_setallocf(lua, m_alloc, m_allocData);
        luaL_unref(lua, LUA_REGISTRYINDEX, m_refusal);
        if (m_stringMeta != LUA_NOREF)
        {
            lua_pushliteral(lua, "");
            lua_rawgeti(lua, LUA_REGISTRYINDEX, m_stringMeta);
            lua_setmetatable(lua, -2);
            lua_pop(lua, 1);
            luaL_unref(lua, LUA_REGISTRYINDEX, m_stringMeta);
        }
    }

private:
    lua_State* m_lua;
    void* m_allocData;
    lua_Alloc m_alloc;
    lua_Hook m_hook;
    int m_hookMask;
    int m_hookCount;
    long m_budget;
    long m_instructions;
    size_t m_bytesLeft;
    int m_stringMeta;
    int m_refusal;

    // The allocator belongs to the whole state, so this works for a coroutine's lua_State too.
    static Impl& of(lua_State* lua)
    {
        void* data = nullptr;
        lua_getallocf(lua, &data);
        return *static_cast<Impl*>(data);
    }

    static void* allocate(void* data, void* block, size_t oldSize, size_t newSize)
    {
        Impl& self = *static_cast<Impl*>(data);
        // Lua passes 0 as the old size of a new block; shrinking and freeing always succeed.
        if (newSize > oldSize)
        {
            // Only the growth is charged: with 100 bytes left, going from 64 to 128 leaves 36. A
            // refusal surfaces as Lua's own memory error.
            if (newSize - oldSize > self.m_bytesLeft)
                return nullptr;
            void* grown = self.m_alloc(self.m_allocData, block, oldSize, newSize);
            if (grown)
                self.m_bytesLeft -= newSize - oldSize;
            return grown;
        }
        void* kept = self.m_alloc(self.m_allocData, block, oldSize, newSize);
        // Freeing returns null by contract, so newSize tells it apart from a failure.
        if (kept || newSize == 0)
            self.m_bytesLeft += oldSize - newSize;
        return kept;
    }

    // Raised through the state's guard, the failure also passes every pcall on its way out.
    static void count(lua_State* lua, lua_Debug*)
    {
        Impl& self = of(lua);
        self.m_instructions += HOOK_EVERY;
        if (self.m_instructions <= self.m_budget)
            return;
        // The function was made in the constructor, so raising the failure needs no new closure.
        lua_rawgeti(lua, LUA_REGISTRYINDEX, self.m_refusal);
        lua_call(lua, 0, 0);
    }

    static int refuse(lua_State* lua)
    {
        lang::throwError(LuaException(lang::Format("Lua code ran past its budget of {0} instructions",
                                                   static_cast<double>(of(lua).m_budget))));
    }
};

LuaBudget::LuaBudget(LuaState& state, long instructions, size_t bytes) : m_impl(new Impl(state.lua(), instructions, bytes))
{
}

LuaBudget::~LuaBudget() = default;
} // namespace lua
