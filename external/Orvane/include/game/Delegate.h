#ifndef GAME_DELEGATE_H
#define GAME_DELEGATE_H

#include <lang/Assert.h>
#include <cstring>

namespace game
{
namespace detail
{
// Never defined: a pointer to a member of an incomplete class has the largest size the
// compiler uses for member function pointers.
class UnknownClass;

// One object per argument list; its address tells the lists apart at run time.
template <class... Args>
struct DelegateSignature
{
    static constexpr char tag = 0;
};
} // namespace detail

template <class... Args>
class Delegate;

/**
 * A handler with its argument types erased: an object and one of its member functions
 * returning nothing. Two mementos are equal when both the object and the member function
 * are. A virtual member function is resolved on the object each time the handler is called.
 */
class DelegateMemento
{
public:
    DelegateMemento() : m_object(nullptr), m_invoke(nullptr), m_signature(nullptr), m_method() {}

    bool empty() const { return m_invoke == nullptr; }

    bool operator==(DelegateMemento const& other) const
    {
        return m_object == other.m_object && m_invoke == other.m_invoke &&
               std::memcmp(m_method, other.m_method, sizeof m_method) == 0;
    }
    bool operator!=(DelegateMemento const& other) const { return !(*this == other); }

private:
    template <class...>
    friend class Delegate;
    typedef void (*ErasedInvoke)();
    typedef void (detail::UnknownClass::*AnyMethod)();

    void* m_object;
    ErasedInvoke m_invoke;
    void const* m_signature;
    alignas(AnyMethod) unsigned char m_method[sizeof(AnyMethod)];
};

/**
 * A handler called with the arguments Args: an object and a member function
 * void (T::*)(Args...). A memento restores it only with the argument types it was made with;
 * restoring it with others is a fatal assertion.
 */
template <class... Args>
class Delegate
{
public:
    Delegate() {}

    /** Binds the object as the class that declares the member function. */
    template <class T, class U>
    Delegate(T* object, void (U::*method)(Args...))
    {
        typedef void (U::*Method)(Args...);
        static_assert(sizeof(Method) <= sizeof(m_memento.m_method), "member function pointer too large");
        m_memento.m_object = static_cast<U*>(object);
        m_memento.m_invoke = reinterpret_cast<DelegateMemento::ErasedInvoke>(&invoke<U>);
        m_memento.m_signature = &detail::DelegateSignature<Args...>::tag;
        std::memcpy(m_memento.m_method, &method, sizeof method);
    }

    explicit Delegate(DelegateMemento const& memento) : m_memento(memento)
    {
        ORV_ASSERT(memento.empty() || memento.m_signature == &detail::DelegateSignature<Args...>::tag);
    }

    /** Calls the member function on the object; an empty delegate is a fatal assertion. */
    void operator()(Args... args) const
    {
        ORV_ASSERT(!m_memento.empty());
        reinterpret_cast<Invoke>(m_memento.m_invoke)(m_memento, args...);
    }

    DelegateMemento const& memento() const { return m_memento; }
    bool empty() const { return m_memento.empty(); }
    bool operator==(Delegate const& other) const { return m_memento == other.m_memento; }
    bool operator!=(Delegate const& other) const { return m_memento != other.m_memento; }

private:
    typedef void (*Invoke)(DelegateMemento const&, Args...);

    DelegateMemento m_memento;

    template <class U>
    static void invoke(DelegateMemento const& memento, Args... args)
    {
        void (U::*method)(Args...);
        std::memcpy(&method, memento.m_method, sizeof method);
        U* const object = static_cast<U*>(memento.m_object);
#if defined(__GNUC__) && !defined(__clang__)
// The call's branch for virtual functions reads a table pointer that a class without
// virtual functions does not have; GCC warns about that branch, which never runs then.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        (object->*method)(args...);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
};
} // namespace game

#endif
