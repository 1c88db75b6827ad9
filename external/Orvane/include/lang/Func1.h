#ifndef LANG_FUNC1_H
#define LANG_FUNC1_H

#include <lang/FuncBase.h>

namespace lang
{
/** Calls a member function without arguments on an object that the caller keeps alive. */
template <class T>
class Func1 : public FuncBase
{
public:
    typedef void (T::*Method)();

    Func1(T* obj, Method method) : m_obj(obj), m_method(method) {}

    void operator()() override { (m_obj->*m_method)(); }
    FuncBase* clone() const override { return new Func1(*this); }

private:
    T* m_obj;
    Method m_method;
};
} // namespace lang

#endif
