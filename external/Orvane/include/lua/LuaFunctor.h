#ifndef LUA_LUAFUNCTOR_H
#define LUA_LUAFUNCTOR_H

#include <cstring>

namespace lua
{
/**
 * A bound method: the object and a pointer to member function, three machine words that
 * travel as the three light-userdata upvalues of a native closure.
 */
struct LuaFunctor
{
    void* obj;
    void* method[2];

    LuaFunctor() : obj(nullptr), method{nullptr, nullptr} {}

    /** Packs obj and the member-function pointer fn (of any class and signature). */
    template <class F>
    static LuaFunctor make(void* obj, F fn)
    {
        static_assert(sizeof(F) == sizeof(method), "a pointer to member function takes two words");
        LuaFunctor lf;
        lf.obj = obj;
        std::memcpy(lf.method, &fn, sizeof(F));
        return lf;
    }

    /** The member-function pointer, as the type it was packed with. */
    template <class F>
    F get() const
    {
        static_assert(sizeof(F) == sizeof(method), "a pointer to member function takes two words");
        F fn;
        std::memcpy(&fn, method, sizeof(F));
        return fn;
    }
};
} // namespace lua

#endif
