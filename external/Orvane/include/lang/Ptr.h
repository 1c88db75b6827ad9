#ifndef LANG_PTR_H
#define LANG_PTR_H

#include <lang/Assert.h>

namespace lang
{
/** Intrusive smart pointer over lang::Object subclasses. */
template <class T>
class Ptr
{
public:
    Ptr() : m_ptr(nullptr) {}
    Ptr(T* p) : m_ptr(p) { if (m_ptr) m_ptr->retain(); }
    Ptr(Ptr const& other) : m_ptr(other.m_ptr) { if (m_ptr) m_ptr->retain(); }
    template <class U>
    Ptr(Ptr<U> const& other) : m_ptr(other.ptr()) { if (m_ptr) m_ptr->retain(); }
    ~Ptr() { if (m_ptr) m_ptr->release(); }

    Ptr& operator=(T* p)
    {
        // Retain first so that assigning the held object to itself never frees it.
        if (p) p->retain();
        T* old = m_ptr;
        m_ptr = p;
        if (old) old->release();
        return *this;
    }
    Ptr& operator=(Ptr const& other) { return *this = other.m_ptr; }
    template <class U>
    Ptr& operator=(Ptr<U> const& other) { return *this = other.ptr(); }

    T* operator->() const { ORV_ASSERT(m_ptr); return m_ptr; }
    T& operator*() const { ORV_ASSERT(m_ptr); return *m_ptr; }
    operator T*() const { return m_ptr; }
    T* ptr() const { return m_ptr; }

private:
    T* m_ptr;
};
} // namespace lang

#endif
