/*
 * Keeps a primitive's vertices and 16-bit indices in one block of system memory and can reorder
 * its triangles by distance. setFormat must come first, as it allocates the block; after that the
 * setters and getters convert between float4 and the stored formats through setVertexData and
 * getVertexData. The sort methods measure each triangle's centroid, sort a list of triangle
 * numbers in the caller's SortBuffer and rewrite the index list from it. packBones reduces the
 * bone indices to the bones in use.
 */
#include <gr/DIPrimitive.h>
#include <gr/SortBuffer.h>
#include <lang/Assert.h>
#include <lang/OutOfMemoryException.h>
#include "FloatToInt.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace gr
{
namespace
{
// NaN sorts as the largest distance, so the comparison stays a strict weak ordering.
bool sortsBefore(float a, float b)
{
    // Tested first, so that two NaNs count as equivalent instead of each sorting before the other.
    if (std::isnan(a))
        return false;
    if (std::isnan(b))
        return true;
    return a < b;
}

// The 3x3 part by rows, the translation from row 3.
math::float3 skin(math::float4x4 const& m, math::float3 const& p)
{
    return math::float3(m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[3][0],
                        m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[3][1],
                        m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[3][2]);
}
} // namespace

DIPrimitive::DIPrimitive()
    : m_positionScaleBias(1, 0, 0, 0), m_texCoordScaleBias(1, 0, 0, 0), m_boundRadius(0), m_sysMemData(nullptr),
      m_vertices(0), m_indices(0), m_vertexRangeBegin(0), m_vertexRangeEnd(0), m_indexRangeBegin(0),
      m_indexRangeEnd(0), m_usedBones(0), m_texCoordScaleBiasIdentity(true)
{
}

DIPrimitive::~DIPrimitive()
{
    reset();
}

// Like the typed setters below, this takes four floats per vertex whatever the stored format is;
// setVertexData does the conversion.
void DIPrimitive::setVertexPositions(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_POSITION, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexPositionScaleBias(math::float4 const& scaleBias)
{
    m_positionScaleBias = scaleBias;
}

void DIPrimitive::setVertexTransformedPositions(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_POSITIONT, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexNormals(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_NORMAL, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexDiffuseColors(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_DIFFUSE, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexSpecularColors(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_SPECULAR, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexTangents(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_TANGENT, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexBoneWeights(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_BONEWEIGHTS, first, values, VertexFormat::DF_V4_32, count);
}

void DIPrimitive::setVertexBoneIndices(int first, math::float4 const* values, int count)
{
    setVertexData(VertexFormat::DT_BONEINDICES, first, values, VertexFormat::DF_V4_32, count);
}

// The layer is added to DT_TEX0, so the texture coordinate types must be consecutive in the enum.
void DIPrimitive::setVertexTextureCoordinates(int first, int layer, math::float4 const* values, int count)
{
    ORV_ASSERT(layer >= 0 && layer < m_vf.textureCoordinates());
    setVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + layer), first, values,
                  VertexFormat::DF_V4_32, count);
}

// The flag caches an exact comparison with (1, 0, 0, 0), the value the constructor sets, so both
// members must change together.
void DIPrimitive::setVertexTextureCoordinateScaleBias(math::float4 const& scaleBias)
{
    m_texCoordScaleBias = scaleBias;
    m_texCoordScaleBiasIdentity = scaleBias == math::float4(1, 0, 0, 0);
}

// The source is tightly packed in format df, while the destination uses the format and stride that
// m_vf gives for dt. The attribute must be present and the object locked for writing; a count of 0
// trips the assertion.
void DIPrimitive::setVertexData(VertexFormat::DataType dt, int first, void const* data, VertexFormat::DataFormat df,
                                int count)
{
    VertexFormat::DataFormat const dstdf = m_vf.getDataFormat(dt);
    ORV_ASSERT(VertexFormat::DF_NONE != dstdf);
    ORV_ASSERT(locked() & LOCK_WRITE);
    // Subtracting first from the vertex count avoids the integer overflow that first + count could
    // cause.
    ORV_ASSERT(first >= 0 && count > 0 && count <= m_vertices - first);
    int const stride = vertexStride(dt);
    // The cast makes the byte offset a size_t product, so it cannot overflow int.
    unsigned char* dst = const_cast<unsigned char*>(array(dt)) + static_cast<std::size_t>(first) * stride;
    VertexFormat::copyData(dst, stride, dstdf, data, VertexFormat::getDataSize(df), df, count);
}

// Accepts indices of 1, 2 or 4 bytes and stores them in 16 bits. They are not compared with the
// vertex count here; vertexIndex does that when a triangle is read.
void DIPrimitive::setIndexData(int first, void const* data, int indexSize, int count)
{
    int const v0 = first;
    int const indexsize = indexSize;
    ORV_ASSERT(locked() & LOCK_WRITE);
    ORV_ASSERT(v0 >= 0 && count > 0 && count <= m_indices - v0);
    ORV_ASSERT(indexsize == 1 || indexsize == 2 || indexsize == 4);
    unsigned char const* s = static_cast<unsigned char const*>(data);
    std::uint16_t* d = indexList() + v0;
    for (int i = 0; i < count; ++i)
    {
        switch (indexsize)
        {
        case 1:
            d[i] = s[i];
            break;
        case 2:
            // memcpy allows a source that is not aligned for 16-bit access.
            std::memcpy(&d[i], s + 2 * i, 2);
            break;
        default:
        {
            std::int32_t value;
            std::memcpy(&value, s + 4 * i, 4);
            d[i] = static_cast<std::uint16_t>(value);
            // Compared after narrowing: 65536 would be stored as 0 and -1 as 65535, so both trip
            // the assertion.
            ORV_ASSERT(d[i] == value);
            break;
        }
        }
    }
}

// Each index must survive the narrowing to 16 bits and name an existing vertex, so setFormat has
// to have set the vertex count before.
void DIPrimitive::setIndices(int first, int const* data, int count)
{
    int const v0 = first;
    ORV_ASSERT(v0 >= 0 && count > 0 && count <= m_indices - v0);
    std::uint16_t* d = indexList() + v0;
    for (int i = 0; i < count; ++i)
    {
        std::uint16_t const ix = static_cast<std::uint16_t>(data[i]);
        ORV_ASSERT((int)ix == data[i]);
        ORV_ASSERT((int)ix < m_vertices);
        d[i] = ix;
    }
}

// Collects the bones that have a positive weight somewhere into m_usedBone and rewrites the vertex
// indices as positions in that list. If only bones 3 and 7 are used, the list is {3, 7} and index
// 7 becomes 1. It needs both read and write access and an empty m_usedBone, so it cannot run twice
// without a reset. Returns the vertex count, or 0 when the format has no bone indices.
int DIPrimitive::packBones()
{
    if (!m_vf.hasData(VertexFormat::DT_BONEINDICES))
        return 0;
    ORV_ASSERT(locked() & LOCK_READ);
    ORV_ASSERT(0 == m_usedBone.size());

    std::vector<math::float4> weights;
    std::vector<math::float4> bones;
    // Turns a failed vector allocation into the library's own out-of-memory exception.
    try
    {
        weights.resize(m_vertices);
        bones.resize(m_vertices);
    }
    catch (std::bad_alloc const&)
    {
        lang::throw_OutOfMemoryException();
    }
    getVertexBoneWeights(0, weights.data(), m_vertices);
    getVertexBoneIndices(0, bones.data(), m_vertices);

    bool used[MAX_BONES] = {};
    int usedCount = 0;
    for (int v = 0; v < m_vertices; ++v)
    {
        float const* w = &weights[v].x;
        float const* b = &bones[v].x;
        for (int k = 0; k < 4; ++k)
        {
            int const ix = detail::truncateToInt(b[k]);
            // Checked even when the weight is zero, because the rewriting loop below uses every
            // index to look up position.
            ORV_ASSERT(ix >= 0 && ix < MAX_BONES);
            if (w[k] > 0 && !used[ix])
            {
                ORV_ASSERT(usedCount < MAX_BONES);
                used[ix] = true;
                ++usedCount;
            }
        }
    }

    // Walking the bones upwards keeps m_usedBone in ascending order. Bones that are not used keep
    // position 0, so indices that refer to them become 0.
    int position[MAX_BONES] = {};
    for (int bone = 0; bone < MAX_BONES; ++bone)
    {
        if (!used[bone])
            continue;
        position[bone] = static_cast<int>(m_usedBone.size());
        m_usedBone.push_back(static_cast<unsigned char>(bone));
    }
    m_usedBones = static_cast<std::uint8_t>(usedCount);

    // Truncates exactly as the counting loop did, so each index finds the slot that was checked
    // there.
    for (math::float4& b : bones)
    {
        float* c = &b.x;
        for (int k = 0; k < 4; ++k)
            c[k] = static_cast<float>(position[detail::truncateToInt(c[k])]);
    }
    setVertexBoneIndices(0, bones.data(), m_vertices);
    return m_vertices;
}

// Replaces the list with a copy and leaves the vertex indices alone. The count must stay below 256
// because m_usedBones has 8 bits.
void DIPrimitive::setUsedBones(unsigned char const* bones, int count)
{
    int const usedbones = count;
    ORV_ASSERT(locked() & LOCK_WRITE);
    ORV_ASSERT(usedbones >= 0 && usedbones < 0x100);
    m_usedBone.assign(bones, bones + count);
    m_usedBones = static_cast<std::uint8_t>(count);
}

// The pointer leads straight into the block, so it dangles once setFormat or reset frees that
// block.
void DIPrimitive::getVertexDataPtr(VertexFormat::DataType dt, unsigned char** data, int* stride)
{
    ORV_ASSERT(m_vf.hasData(dt));
    ORV_ASSERT(locked() != LOCK_NONE);
    *data = const_cast<unsigned char*>(array(dt));
    *stride = vertexStride(dt);
}

// Indices are held in 16 bits whatever size setIndexData was given, hence the fixed size of 2.
// Values written through this pointer bypass the checks in setIndices.
void DIPrimitive::getIndexDataPtr(unsigned short** data, int* indexSize)
{
    ORV_ASSERT(m_indices > 0);
    ORV_ASSERT(locked() != LOCK_NONE);
    ORV_ASSERT(m_sysMemData[VertexFormat::DT_SIZE] != 0 && "No index data");
    *data = indexList();
    *indexSize = 2;
}

// The range is half-open: begin must name an existing vertex, while end may equal the vertex
// count.
void DIPrimitive::setVertexRangeBegin(int begin)
{
    ORV_ASSERT(begin >= 0 && begin < int(m_vertices));
    m_vertexRangeBegin = begin;
}

void DIPrimitive::setVertexRangeEnd(int end)
{
    ORV_ASSERT(end >= 0 && end <= int(m_vertices));
    m_vertexRangeEnd = end;
}

// The narrowing loses nothing, since setFormat keeps the index count below 0x10000.
void DIPrimitive::setIndexRangeBegin(int begin)
{
    ORV_ASSERT(begin >= 0 && begin < int(m_indices));
    m_indexRangeBegin = static_cast<std::uint16_t>(begin);
}

void DIPrimitive::setIndexRangeEnd(int end)
{
    ORV_ASSERT(end >= 0 && end <= int(m_indices));
    m_indexRangeEnd = static_cast<std::uint16_t>(end);
}

// Stored as given and not derived from the vertices; center computes its own box.
void DIPrimitive::setBound(math::float3 const& boundMin, math::float3 const& boundMax, float boundRadius)
{
    m_boundMin = boundMin;
    m_boundMax = boundMax;
    m_boundRadius = boundRadius;
}

// The data pointer of an empty vector need not be null, so the empty case is handled explicitly.
unsigned char const* DIPrimitive::usedBoneArray() const
{
    return m_usedBone.empty() ? nullptr : m_usedBone.data();
}

void DIPrimitive::getVertexPositions(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_POSITION, first, values, count);
}

void DIPrimitive::getVertexNormals(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_NORMAL, first, values, count);
}

void DIPrimitive::getVertexDiffuseColors(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_DIFFUSE, first, values, count);
}

void DIPrimitive::getVertexSpecularColors(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_SPECULAR, first, values, count);
}

void DIPrimitive::getVertexTangents(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_TANGENT, first, values, count);
}

void DIPrimitive::getVertexBoneWeights(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_BONEWEIGHTS, first, values, count);
}

void DIPrimitive::getVertexBoneIndices(int first, math::float4* values, int count) const
{
    getVertexData(VertexFormat::DT_BONEINDICES, first, values, count);
}

void DIPrimitive::getVertexTextureCoordinates(int first, int layer, math::float4* values, int count) const
{
    ORV_ASSERT(layer >= 0 && layer < m_vf.textureCoordinates());
    getVertexData(static_cast<VertexFormat::DataType>(VertexFormat::DT_TEX0 + layer), first, values, count);
}

void DIPrimitive::getVertexData(VertexFormat::DataType dt, int first, math::float4* values, int count) const
{
    int const index = first;
    ORV_ASSERT(locked() & LOCK_READ);
    ORV_ASSERT(index >= 0 && count > 0 && count <= m_vertices - index);
    ORV_ASSERT((unsigned)dt < (unsigned)VertexFormat::DT_SIZE);
    // An absent type reads as zeros: its format has no components, so nothing is dereferenced.
    int const stride = vertexStride(dt);
    unsigned char const* src = array(dt);
    // A null pointer must not be offset, so an absent array stays null.
    if (src)
        src += static_cast<std::size_t>(index) * stride;
    VertexFormat::copyData(values, sizeof(math::float4), VertexFormat::DF_V4_32, src, stride,
                           m_vf.getDataFormat(dt), count);
}

void DIPrimitive::getIndices(int first, int* indices, int count) const
{
    int const v0 = first;
    ORV_ASSERT(v0 >= 0 && count > 0 && count <= m_indices - v0);
    std::uint16_t const* s = indexList() + v0;
    for (int i = 0; i < count; ++i)
        indices[i] = s[i];
}

// Lays out one block: a header of pointers, one array per data type in enum order, then the index
// list. Offsets are worked out first because the pointers can only be filled in once the block
// exists.
void DIPrimitive::allocate(VertexFormat const& vf, int vertices, int indices)
{
    ORV_ASSERT(m_sysMemData == 0);
    // The strides below come from m_vf and not from vf, so the caller must have assigned the
    // format already.
    ORV_ASSERT(m_vf == vf);
    ORV_ASSERT(vertices >= 0 && indices >= 0);

    std::size_t offsets[VertexFormat::DT_SIZE] = {};
    std::size_t size = HEADER_SIZE;
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
    {
        offsets[dt] = size;
        size += static_cast<std::size_t>(vertices) * vertexStride(static_cast<VertexFormat::DataType>(dt));
    }
    // Attributes of odd sizes may end on an odd byte; the 16-bit index list must not.
    std::size_t const indexOffset = (size + 1) / 2 * 2;
    // The index offset is the size rounded up to an even number: 101 becomes 102, while 102 stays.
    size = indexOffset + 2 * static_cast<std::size_t>(indices);

    // calloc clears the block, so elements that were never written start as zero bytes.
    unsigned char* block = static_cast<unsigned char*>(std::calloc(size, 1));
    if (!block)
        lang::throw_OutOfMemoryException();
    m_sysMemData = reinterpret_cast<void**>(block);
    // Absent types get a null pointer, which array passes on to the readers.
    for (int dt = 0; dt < VertexFormat::DT_SIZE; ++dt)
        m_sysMemData[dt] = m_vf.hasData(static_cast<VertexFormat::DataType>(dt)) ? block + offsets[dt] : nullptr;
    m_sysMemData[VertexFormat::DT_SIZE] = indices > 0 ? block + indexOffset : nullptr;
}

// free accepts null and the pointer is cleared afterwards, so repeated calls do no harm.
void DIPrimitive::deallocate()
{
    std::free(m_sysMemData);
    m_sysMemData = nullptr;
}

// Discards all previous vertices, indices and used bones, then sets both ranges to cover
// everything. An index count of 0 is allowed and makes the primitive unindexed, with vertices
// taken in order.
void DIPrimitive::setFormat(VertexFormat const& vf, int vertices, int indices)
{
    ORV_ASSERT(vertices > 0 && vertices < 10000000);
    if (type() == PRIM_TRIANGLES)
        ORV_ASSERT(indices % 3 == 0 && indices < 0x10000);
    // Every type, not only triangle lists: the index range is held in 16 bits.
    ORV_ASSERT(indices >= 0 && indices < 0x10000);

    // Must run before allocate, which asserts that no block is held.
    reset();
    m_vf = vf;
    m_vertices = vertices;
    m_indices = indices;
    m_vertexRangeBegin = 0;
    m_vertexRangeEnd = vertices;
    m_indexRangeBegin = 0;
    m_indexRangeEnd = static_cast<std::uint16_t>(indices);
    allocate(m_vf, vertices, indices);
}

// Returns to the state without a format and frees the block. The scale-bias values and the bound
// are kept.
void DIPrimitive::reset()
{
    m_usedBones = 0;
    m_vf = VertexFormat();
    m_vertices = 0;
    m_indices = 0;
    m_vertexRangeBegin = 0;
    m_vertexRangeEnd = 0;
    m_indexRangeBegin = 0;
    m_indexRangeEnd = 0;
    m_usedBone.clear();
    deallocate();
}

// The midpoint of the box around the stored positions: x values from 2 to 6 give 4. Without
// vertices the two starting limits cancel out to 0.
math::float3 DIPrimitive::center() const
{
    ORV_ASSERT(locked() != LOCK_NONE);
    float const big = 3.4028235e38f;
    math::float3 lo(big, big, big);
    math::float3 hi(-big, -big, -big);
    for (int v = 0; v < m_vertices; ++v)
    {
        math::float4 const p = element(VertexFormat::DT_POSITION, v);
        // The running limit is the first argument on purpose: a NaN coordinate then fails the
        // comparison and the limit is kept.
        lo = math::float3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = math::float3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return math::float3((lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, (lo.z + hi.z) * 0.5f);
}

// Fills order with 0, 1, 2 and so on, and distances with the squared distance from eye to each
// centroid. Squares sort like the distances themselves, so no root is taken. The caller passes the
// exact triangle count: 12 indices need 4.
void DIPrimitive::getTriangleDistances(math::float3 const& eye, math::float4x4 const& world,
                                       math::float4x4 const* bones, int boneCount, std::uint16_t* order,
                                       float* distances, int tricount) const
{
    ORV_ASSERT(tricount == (m_indices > 0 ? m_indices / 3 : m_vertices / 3) && "Invalid triangle count");
    ORV_ASSERT(locked() != LOCK_NONE);
    ORV_ASSERT(boneCount >= 0 && boneCount < 256);
    // The order is 16-bit; only an unindexed list could have more triangles.
    ORV_ASSERT(tricount <= 0x10000);

    // When skinned, the bone matrices alone place the centroid and world is not applied, so they
    // must lead into the same space as eye. Bones are ignored if the format has no weights.
    bool const skinned = bones != nullptr && m_vf.hasData(VertexFormat::DT_BONEWEIGHTS);
    math::float4 const eye4(eye, 1);
    for (int t = 0; t < tricount; ++t)
    {
        math::float4 c = centroid(t, skinned ? bones : nullptr, boneCount);
        if (!skinned)
            c = world.transform(c);
        // While both w components are 1 they cancel, leaving the three-dimensional distance.
        math::float4 const d = c - eye4;
        order[t] = static_cast<std::uint16_t>(t);
        distances[t] = math::dot(d, d);
    }
}

// Position i receives triangle order[i], so {2, 0, 1} puts triangle 2 first. The three indices of
// a triangle move together, which preserves its winding. scratch must hold three entries per
// triangle.
void DIPrimitive::reorderTriangles(std::uint16_t const* order, std::uint16_t* scratch)
{
    ORV_ASSERT(m_indices > 0 && "Only indexed primitives can be re-ordered!");
    int const tricount = m_indices / 3;
    std::uint16_t* list = indexList();
    for (int i = 0; i < tricount; ++i)
    {
        int const newtri = order[i];
        ORV_ASSERT(newtri >= 0 && newtri < tricount);
        std::memcpy(scratch + 3 * i, list + 3 * newtri, 3 * sizeof(std::uint16_t));
    }
    // Copied back only at the end, because writing in place would overwrite triangles still to be
    // read.
    std::memcpy(list, scratch, 3 * sizeof(std::uint16_t) * static_cast<std::size_t>(tricount));
}

void DIPrimitive::sortFrontToBack(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                                  int boneCount, SortBuffer& buffer)
{
    sort(eye, world, bones, boneCount, buffer, true);
}

void DIPrimitive::sortBackToFront(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                                  int boneCount, SortBuffer& buffer)
{
    sort(eye, world, bones, boneCount, buffer, false);
}

// Measures from the centre of the primitive's own box without a world transform or bones, so the
// order does not depend on the viewer.
void DIPrimitive::sortInsideOut(SortBuffer& buffer)
{
    sort(center(), math::float4x4(1), nullptr, 0, buffer, true);
}

void DIPrimitive::sortOutsideIn(SortBuffer& buffer)
{
    sort(center(), math::float4x4(1), nullptr, 0, buffer, false);
}

// Null both before a format is set and for a type the format lacks.
unsigned char const* DIPrimitive::array(VertexFormat::DataType dt) const
{
    return m_sysMemData ? static_cast<unsigned char const*>(m_sysMemData[dt]) : nullptr;
}

// Null when the primitive has a block but no indices, so callers check m_indices first.
std::uint16_t* DIPrimitive::indexList() const
{
    ORV_ASSERT(m_sysMemData);
    return static_cast<std::uint16_t*>(m_sysMemData[VertexFormat::DT_SIZE]);
}

// Both allocate and the element accessors use this stride, which keeps the layout and the
// addressing in step.
int DIPrimitive::vertexStride(VertexFormat::DataType dt) const
{
    return VertexFormat::getDataSizeAligned(m_vf.getDataFormat(dt), m_vf.alignEach());
}

// Without an index list, the corner number is itself the vertex number.
int DIPrimitive::vertexIndex(int i) const
{
    int const v = m_indices > 0 ? indexList()[i] : i;
    // The index list is written through raw pointers too; never read past the vertices.
    ORV_ASSERT(v < m_vertices && "Index beyond the vertex count");
    return v;
}

math::float4 DIPrimitive::element(VertexFormat::DataType dt, int vertex) const
{
    math::float4 value;
    unsigned char const* src = array(dt);
    VertexFormat::getData(m_vf.getDataFormat(dt), src ? src + static_cast<std::size_t>(vertex) * vertexStride(dt) : src,
                          &value);
    return value;
}

// The mean of the three corners, each skinned first if bones are given. Indexed and unindexed
// triangles both work, since vertexIndex resolves the corners.
math::float4 DIPrimitive::centroid(int tri, math::float4x4 const* bones, int boneCount) const
{
    math::float3 sum;
    for (int k = 0; k < 3; ++k)
    {
        int const v = vertexIndex(3 * tri + k);
        math::float3 const p = element(VertexFormat::DT_POSITION, v).xyz();
        if (!bones)
        {
            sum += p;
            continue;
        }
        // Only the first two bones count here: a first weight of 0.75 gives the second bone 0.25,
        // whatever weight is stored for it. Both indices must be in range even if their share is
        // 0.
        float const w = element(VertexFormat::DT_BONEWEIGHTS, v).x;
        math::float4 const bi = element(VertexFormat::DT_BONEINDICES, v);
        int const ix0 = detail::truncateToInt(bi.x);
        int const ix1 = detail::truncateToInt(bi.y);
        ORV_ASSERT(ix0 >= 0 && ix0 < boneCount);
        ORV_ASSERT(ix1 >= 0 && ix1 < boneCount);
        sum += skin(bones[ix0], p) * w + skin(bones[ix1], p) * (1 - w);
    }
    return math::float4(sum * (1.0f / 3.0f), 1);
}

// Shared by the four public sorts; ascending puts the nearest triangle first.
void DIPrimitive::sort(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                       int boneCount, SortBuffer& buffer, bool ascending)
{
    ORV_ASSERT(m_indices > 0 && "Only indexed primitives can be sorted");
    int const tricount = m_indices / 3;
    // The shorts hold the order followed by the scratch copy of the index list: 12 indices make 4
    // triangles, so 16 shorts and 4 floats.
    buffer.reset(m_indices + tricount, tricount);
    float* const distances = buffer.floats();
    std::uint16_t* const order = buffer.shorts();
    getTriangleDistances(eye, world, bones, boneCount, order, distances, tricount);
    // With fewer than three indices there is no triangle, and order[tricount - 1] would lie before
    // the array.
    if (m_indices > 2)
    {
        // Descending order swaps the arguments; negating the result would make equal distances
        // precede each other. A NaN distance therefore comes last when ascending and first when
        // descending.
        auto const before = [distances, ascending](std::uint16_t a, std::uint16_t b) {
            return ascending ? sortsBefore(distances[a], distances[b]) : sortsBefore(distances[b], distances[a]);
        };
        // std::sort is not stable, so triangles at equal distance may change places.
        std::sort(order, order + tricount, before);
        ORV_ASSERT(!before(order[tricount - 1], order[0]));
    }
    // The scratch area starts right after the tricount entries of the order.
    reorderTriangles(order, order + tricount);
    ORV_ASSERT(buffer.guardIntact());
}
} // namespace gr
