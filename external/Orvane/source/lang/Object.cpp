/*
 * Deletes an object when its last reference is released; the destructor asserts that none remain.
 */
#include <lang/Object.h>
#include <lang/Assert.h>

namespace lang
{
Object::~Object()
{
    ORV_ASSERT(0 == m_refs);
}

void Object::release() const
{
    // fetch_sub returns the count before the decrement, so exactly one caller sees 1 and deletes.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}
} // namespace lang
