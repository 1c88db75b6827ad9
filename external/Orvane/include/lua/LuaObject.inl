#ifndef LUA_LUAOBJECT_INL
#define LUA_LUAOBJECT_INL

// Method-binding templates; included by lua/LuaObject.h.

#include <lang/Assert.h>
#include <lua/detail/Values.h>
#include <type_traits>

namespace lua
{
/** Calls a typed method with the arguments read from the calling thread and pushes its one result. */
template <class R>
class ReturnValue
{
public:
    template <class T, class F>
    static int callMethod(LuaState* luastate, T* obj, F method)
    {
        lua_State* lua = luastate->lua();
        detail::ValuePusher<R>::push(lua, detail::invokeMethod(lua, luastate, obj, method));
        return 1;
    }
};

template <>
class ReturnValue<void>
{
public:
    template <class T, class F>
    static int callMethod(LuaState* luastate, T* obj, F method)
    {
        detail::invokeMethod(luastate->lua(), luastate, obj, method);
        return 0;
    }
};

/** The C function of a typed method closure: one instance per class and signature. */
template <class T, class F>
class LuaRawMethodDispatcher
{
public:
    static int dispatch(lua_State* lua)
    {
        LuaState::Binding const* binding = static_cast<LuaState::Binding const*>(lua_touserdata(lua, lua_upvalueindex(1)));
        LuaFunctor const* lf = &binding->lf;
        ORV_ASSERT(lf->obj);
        LuaState* luastate = binding->luastate;
        int const results = luastate->runOn(lua, [luastate, lf] {
            // Registration stored the LuaObject's address; the cast back adjusts it to T.
            T* obj = static_cast<T*>(static_cast<LuaObject*>(lf->obj));
            return ReturnValue<typename detail::MethodTraits<F>::Result>::callMethod(luastate, obj, lf->get<F>());
        });
        return __builtin_expect(results >= 0, 1) ? results : LuaState::raiseKept(lua, luastate);
    }
};

/** The C function of a raw method closure. */
template <class T>
class LuaStateMethodDispatcher
{
public:
    static int dispatch(lua_State* lua)
    {
        LuaState::Binding const* binding = static_cast<LuaState::Binding const*>(lua_touserdata(lua, lua_upvalueindex(1)));
        LuaFunctor const* lf = &binding->lf;
        ORV_ASSERT(lf->obj);
        LuaState* luastate = binding->luastate;
        int const results = luastate->runOn(lua, [lua, luastate, lf] {
            T* obj = static_cast<T*>(lf->obj);
            int (T::*func)(LuaState*) = lf->get<int (T::*)(LuaState*)>();
            int const n = (obj->*func)(luastate);
            ORV_ASSERT(n >= 0 && n <= lua_gettop(lua));
            return n;
        });
        return __builtin_expect(results >= 0, 1) ? results : LuaState::raiseKept(lua, luastate);
    }
};

template <class T>
void LuaState::pushMethodClosure(T* obj, int (T::*method)(LuaState*))
{
    pushFunctorClosure(LuaFunctor::make(static_cast<void*>(obj), method), &LuaStateMethodDispatcher<T>::dispatch);
}

template <class T, class R, class... A>
void LuaObject::registerMethod(char const* name, R (T::*method)(A...))
{
    registerTyped<T>(name, method);
}

template <class T, class R, class... A>
void LuaObject::registerMethod(char const* name, R (T::*method)(A...) const)
{
    registerTyped<T>(name, method);
}

template <class T, class F>
void LuaObject::registerTyped(char const* name, F method)
{
    static_assert(std::is_base_of<LuaObject, T>::value, "a typed method belongs to the LuaObject it is registered on");
    ORV_ASSERT(dynamic_cast<T*>(this) != nullptr);
    LuaFunctor const lf = LuaFunctor::make(static_cast<void*>(this), method);
    registerClosure(name, &lf, &LuaRawMethodDispatcher<T, F>::dispatch);
}

template <class T>
void LuaObject::registerLuaMethod(char const* name, T* obj, int (T::*func)(LuaState*))
{
    ORV_ASSERT(func != 0 && obj != 0);
    LuaState* luastate = luaState();
    LuaStackRestore restore(luastate);
    luastate->pushMethodClosure(obj, func);
    ORV_ASSERT(!luastate->isNil(-1));
    storeClosure(name);
}

template <class... A>
void LuaObject::call(char const* name, A const&... args)
{
    LuaState* luastate = luaState();
    LuaStackRestore restore(luastate);
    pushMember(name);
    (detail::pushValue(luastate->lua(), args), ...);
    luastate->call(static_cast<int>(sizeof...(A)), 0);
}
} // namespace lua

#endif
