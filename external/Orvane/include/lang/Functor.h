#ifndef LANG_FUNCTOR_H
#define LANG_FUNCTOR_H

#include <lang/FuncBase.h>

namespace lang
{
/** A value that owns one callable; copies clone it. */
class Functor
{
public:
    /** Holds a clone of func. */
    explicit Functor(FuncBase const& func) : m_func(func.clone()) {}
    Functor(Functor const& other) : m_func(other.m_func->clone()) {}
    Functor& operator=(Functor const& other)
    {
        FuncBase* copy = other.m_func->clone();
        delete m_func;
        m_func = copy;
        return *this;
    }
    ~Functor() { delete m_func; }

    void operator()() const { (*m_func)(); }

private:
    FuncBase* m_func;
};
} // namespace lang

#endif
