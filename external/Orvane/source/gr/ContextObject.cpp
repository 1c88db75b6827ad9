/*
 * Lock pairs lock with unlock for one scope. By default both calls do nothing and locked reports
 * read and write access, so objects without real locking pass the lock assertions.
 */
#include <gr/ContextObject.h>
#include <lang/Assert.h>
#include "ScopeEnd.h"
#include <exception>

namespace gr
{
ContextObject::Lock::Lock(ContextObject* obj, LockType type) : m_obj(obj), m_uncaught(std::uncaught_exceptions())
{
    ORV_ASSERT(obj);
    obj->lock(type);
}

ContextObject::Lock::~Lock() noexcept(false)
{
    if (m_obj)
        detail::endScope(m_uncaught, "Unlocking", [this] { m_obj->unlock(); });
}

ContextObject::ContextObject(ClassId classId) : m_classId(classId) {}

ContextObject::~ContextObject() {}

void ContextObject::lock(LockType) {}

void ContextObject::unlock() {}

int ContextObject::locked() const
{
    return LOCK_READ | LOCK_WRITE;
}
} // namespace gr
