#ifndef GR_PRIMITIVEPOOL_H
#define GR_PRIMITIVEPOOL_H

#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <lang/Ptr.h>
#include <vector>

namespace gr
{
class Context;

/**
 * The pool behind Context::getDynamicPrimitive, shared by the backends. Pooled primitives live
 * as long as the pool. New ones get room for the next power of two of the asked counts (at
 * least 32), so a batch that grows a little each frame still reuses its primitive, and a
 * triangle list's index room stays a multiple of 3.
 */
class PrimitivePool
{
public:
    PrimitivePool();
    ~PrimitivePool();

    /**
     * The first pooled primitive of the type with an equal vertex format and at least the
     * asked counts; otherwise a new one from context.createPrimitive (usage USAGE_DYNAMIC),
     * with the counts rounded by roundVertices and roundIndices, added to the pool.
     */
    Primitive* get(Context& context, Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices);

    int size() const { return static_cast<int>(m_primitives.size()); }
    void clear() { m_primitives.clear(); }

    /** The vertex room for a request: a power of two, at least 32, below the primitive's limit. */
    static int roundVertices(int vertices);
    /** The index room: 0 stays 0; else as roundVertices, a multiple of 3 for triangle lists, below 0x10000. */
    static int roundIndices(Primitive::PrimType type, int indices);

    PrimitivePool(PrimitivePool const&) = delete;
    PrimitivePool& operator=(PrimitivePool const&) = delete;

private:
    std::vector<lang::Ptr<Primitive>> m_primitives;

    /** The first pooled match, or null. */
    Primitive* find(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices) const;
};
} // namespace gr

#endif
