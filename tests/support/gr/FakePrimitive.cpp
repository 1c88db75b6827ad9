/*
 * Keeps a primitive's locking counts and hands each render to the context's recordDraw, which
 * receives the primitive itself and so needs its shader set first.
 */
#include <gr/FakePrimitive.h>
#include <gr/FakeContext.h>
#include <lang/Assert.h>

namespace testsupport
{
namespace
{
gr::VertexFormat alignedBy4(gr::VertexFormat vf)
{
    vf.setAlignEach(4);
    return vf;
}
} // namespace

FakePrimitive::FakePrimitive(FakeContext* context, PrimType type, gr::VertexFormat const& vf, int vertices,
                             int indices, gr::Context::UsageFlags usage)
    : m_context(context), m_type(type), m_usage(usage), m_lock(LOCK_NONE), m_locks(0), m_uploads(0)
{
    setFormat(alignedBy4(vf), vertices, indices);
}

FakePrimitive::~FakePrimitive() {}

void FakePrimitive::lock(LockType type)
{
    m_lock = type;
    ++m_locks;
}

void FakePrimitive::unlock()
{
    // The type is tested as bits, so a lock that combines writing with other access also counts as
    // an upload.
    if (m_lock & LOCK_WRITE)
        ++m_uploads;
    m_lock = LOCK_NONE;
}

void FakePrimitive::render()
{
    ORV_ASSERT(shader());
    m_context->recordDraw(this);
}
} // namespace testsupport
