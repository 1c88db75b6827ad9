#ifndef LANG_OBJECT_H
#define LANG_OBJECT_H

#include <atomic>
#include <cstdint>

namespace lang
{
/**
 * Base of every reference-counted engine object. The count starts at 0 and is never
 * copied; lang::Ptr retains and releases it. The count is atomic because sound clips
 * are shared with the audio thread.
 */
class Object
{
public:
    Object() : m_refs(0) {}
    Object(Object const&) : m_refs(0) {}
    Object& operator=(Object const&) { return *this; }
    virtual ~Object();

    void retain() const { m_refs.fetch_add(1, std::memory_order_relaxed); }

    /** Decrements the count and deletes the object when it reaches 0. */
    void release() const;

    int32_t references() const { return m_refs.load(std::memory_order_relaxed); }

private:
    mutable std::atomic<int32_t> m_refs;
};
} // namespace lang

#endif
