#include <gr/PrimitivePool.h>
#include <gr/Context.h>

namespace gr
{
namespace
{
int const MIN_ROOM = 32;
// The largest counts DIPrimitive::setFormat accepts (0xFFFF is also a multiple of 3).
int const MAX_VERTICES = 9999999;
int const MAX_INDICES = 0xFFFF;

int powerOfTwoRoom(int count, int limit)
{
    // A request beyond the limit is passed on unchanged, for setFormat to refuse.
    if (count >= limit)
        return count;
    long long room = MIN_ROOM;
    while (room < count)
        room *= 2;
    return room < limit ? static_cast<int>(room) : limit;
}
} // namespace

PrimitivePool::PrimitivePool() {}

PrimitivePool::~PrimitivePool() {}

Primitive* PrimitivePool::get(Context& context, Primitive::PrimType type, VertexFormat const& vf, int vertices,
                              int indices)
{
    if (Primitive* found = find(type, vf, vertices, indices))
        return found;
    Primitive* created = context.createPrimitive(type, vf, roundVertices(vertices), roundIndices(type, indices),
                                                 Context::USAGE_DYNAMIC);
    m_primitives.push_back(created);
    return created;
}

Primitive* PrimitivePool::find(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices) const
{
    for (lang::Ptr<Primitive> const& p : m_primitives)
        if (p->type() == type && p->vertexFormat() == vf && p->vertices() >= vertices && p->indices() >= indices)
            return p;
    return nullptr;
}

int PrimitivePool::roundVertices(int vertices)
{
    return powerOfTwoRoom(vertices, MAX_VERTICES);
}

int PrimitivePool::roundIndices(Primitive::PrimType type, int indices)
{
    if (indices <= 0)
        return indices;
    int room = powerOfTwoRoom(indices, MAX_INDICES);
    // Below the limit the room is a power of two of at most 0x8000, so this stays below it too.
    if (type == Primitive::PRIM_TRIANGLES && room < MAX_INDICES)
        room += (3 - room % 3) % 3;
    return room;
}
} // namespace gr
