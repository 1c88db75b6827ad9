/*
 * Exercises the system-memory primitive store through a small concrete subclass: block layout,
 * format changes, converting reads and writes, index lists, bone packing, bounds and triangle
 * sorting. Tests build a primitive with make, fill it through the setters and read it back through
 * the getters, so most expectations cover both directions of the conversion. The sorting tests
 * number their vertices in order, which lets triangleOrder recover the original triangle from an
 * index divided by three. They lend a SortBuffer to the sorts as scratch memory, and its guard
 * bytes reveal a write past the end. Death tests match the text of the failed assertion, so
 * rewording a condition in the class means changing the string here too.
 */
#include <gr/DIPrimitive.h>
#include <gr/SortBuffer.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using gr::DIPrimitive;
using gr::Primitive;
using gr::VertexFormat;
using math::float3;
using math::float4;
using math::float4x4;

namespace
{
// The backend's part of a primitive, reduced to what the system-memory store needs.
class TestPrimitive : public DIPrimitive
{
public:
    // The body runs after the base and all members are initialised, so the virtual calls made by
    // setFormat reach the overrides below, the counters already start at zero, and type() returns
    // the right value for the index-count check. A primitive built this way has allocations at 1.
    TestPrimitive(PrimType type, VertexFormat const& vf, int vertices, int indices) : m_type(type)
    {
        setFormat(vf, vertices, indices);
    }
    // Leaves the primitive without a format, so a test can watch the first setFormat from an empty
    // state.
    explicit TestPrimitive(PrimType type) : m_type(type) {}

    void setShader(gr::Shader*) override {}
    void render() override {}
    PrimType type() const override { return m_type; }
    gr::Shader* shader() const override { return nullptr; }
    void allocate(VertexFormat const& vf, int vertices, int indices) override
    {
        // Counts the call and then forwards to the base, which does the real work; without
        // forwarding there would be no block to write into.
        ++allocations;
        DIPrimitive::allocate(vf, vertices, indices);
    }
    void deallocate() override
    {
        ++deallocations;
        DIPrimitive::deallocate();
    }

    // Public so that tests can check how often setFormat and reset go through the virtual
    // allocation hooks.
    int allocations = 0;
    int deallocations = 0;

private:
    PrimType m_type;
};

// The default is three 32-bit floats per vertex, which keeps test coordinates exact, NaN included.
VertexFormat positions(VertexFormat::DataFormat df = VertexFormat::DF_V3_32)
{
    VertexFormat vf;
    vf.addPosition(df);
    return vf;
}

lang::Ptr<TestPrimitive> make(Primitive::PrimType type, VertexFormat const& vf, int vertices, int indices)
{
    return new TestPrimitive(type, vf, vertices, indices);
}

// Reads the whole list through getIndices, which widens each 16-bit entry to int. A stored 0xFFFF
// therefore comes back as 65535, not -1.
std::vector<int> indicesOf(DIPrimitive const& p)
{
    std::vector<int> out(p.indices());
    p.getIndices(0, out.data(), p.indices());
    return out;
}

TEST(DIPrimitive, ArraysFollowThePointerTableWithoutOverlappingIt)
{
    // The header must hold one pointer per data type plus one more, for the index list.
    EXPECT_GE(DIPrimitive::HEADER_SIZE, (VertexFormat::DT_SIZE + 1) * sizeof(void*));
    // A header that is a multiple of 16 lets the first array keep the 16-byte alignment of the
    // block, which is checked further down.
    EXPECT_EQ(DIPrimitive::HEADER_SIZE % 16, 0u);

    // Every type present, three bytes each, so the index list would start on an odd byte.
    VertexFormat vf;
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        vf.setDataFormat(static_cast<VertexFormat::DataType>(t), VertexFormat::DF_V3_8);
    int const vertices = 5;
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_LINES, vf, vertices, 6);

    unsigned char* arrays[VertexFormat::DT_SIZE];
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        int stride = 0;
        p->getVertexDataPtr(static_cast<VertexFormat::DataType>(t), &arrays[t], &stride);
        EXPECT_EQ(stride, 3);
        if (t > 0)
        {
            // Arrays follow each other in the order of the DataType enum without padding: with 5
            // vertices of 3 bytes, each starts 15 bytes after the one before.
            EXPECT_EQ(arrays[t], arrays[t - 1] + vertices * 3)
                << VertexFormat::toString(static_cast<VertexFormat::DataType>(t));
        }
    }
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(arrays[0]) % 16, 0u);
    unsigned short* list = nullptr;
    int indexSize = 0;
    p->getIndexDataPtr(&list, &indexSize);
    EXPECT_EQ(indexSize, 2);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list) % 2, 0u);
    // Greater or equal, because a padding byte may be needed to bring the 16-bit list to an even
    // address.
    EXPECT_GE(reinterpret_cast<unsigned char*>(list), arrays[VertexFormat::DT_SIZE - 1] + vertices * 3);

    // Filling every array and the index list leaves the table intact.
    for (unsigned char* a : arrays)
        std::memset(a, 0x7F, vertices * 3);
    for (int i = 0; i < 6; ++i)
        list[i] = static_cast<unsigned short>(i);
    // The pointers come from the table in the header, so an array that overlapped it would have
    // changed them by now.
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
    {
        unsigned char* again = nullptr;
        int stride = 0;
        p->getVertexDataPtr(static_cast<VertexFormat::DataType>(t), &again, &stride);
        EXPECT_EQ(again, arrays[t]);
    }
    float4 read[vertices];
    p->getVertexData(VertexFormat::DT_TANGENT, 0, read, vertices);
    // The byte 0x7F reads back as the number 127, without normalisation, and the fourth component
    // is 0 because the format stores three.
    EXPECT_EQ(read[4], float4(127, 127, 127, 0));
    EXPECT_EQ(indicesOf(*p), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST(DIPrimitive, SetFormatSizesAndCoversEverything)
{
    lang::Ptr<TestPrimitive> p = new TestPrimitive(Primitive::PRIM_TRIANGLES);
    EXPECT_EQ(p->vertices(), 0);
    p->setFormat(positions(), 4, 6);
    EXPECT_EQ(p->allocations, 1);
    // Taken after the first setFormat, because that call may or may not release an empty block.
    // The later checks count only what is released from here on.
    int const freed = p->deallocations;
    EXPECT_EQ(p->vertices(), 4);
    EXPECT_EQ(p->indices(), 6);
    EXPECT_EQ(p->vertexRangeBegin(), 0);
    EXPECT_EQ(p->vertexRangeEnd(), 4);
    EXPECT_EQ(p->indexRangeBegin(), 0);
    EXPECT_EQ(p->indexRangeEnd(), 6);
    EXPECT_TRUE(p->vertexFormat() == positions());

    float4 v[4] = {float4(1, 2, 3, 0), float4(4, 5, 6, 0), float4(7, 8, 9, 0), float4(1, 1, 1, 0)};
    p->setVertexPositions(0, v, 4);
    // A new format starts from a zeroed block.
    p->setFormat(positions(VertexFormat::DF_V3_16), 3, 0);
    // Changing the format of a filled primitive releases the old block once and allocates a new
    // one once.
    EXPECT_EQ(p->deallocations, freed + 1);
    EXPECT_EQ(p->allocations, 2);
    float4 back[3];
    p->getVertexPositions(0, back, 3);
    // Position (1, 2, 3) was stored in the old block, so zeros show that nothing of it carried
    // over.
    EXPECT_EQ(back[0], float4(0, 0, 0, 0));

    p->reset();
    EXPECT_EQ(p->deallocations, freed + 2);
    EXPECT_EQ(p->vertices(), 0);
    EXPECT_EQ(p->indices(), 0);
    // After reset the format compares equal to a default-constructed one, so no data type is left
    // behind.
    EXPECT_TRUE(p->vertexFormat() == VertexFormat());
}

TEST(DIPrimitive, AcceptsEveryIndexCountBelowTheLimit)
{
    // 0xFFFF is 65535, the largest accepted count, and also 3 * 21845, so it satisfies the
    // divisibility rule for triangles as well. Zero indices are allowed and give an unindexed
    // primitive.
    struct Case
    {
        Primitive::PrimType type;
        int indices;
    } const cases[] = {
        {Primitive::PRIM_LINES, 4},
        {Primitive::PRIM_TRIANGLES, 0xFFFF},
        {Primitive::PRIM_TRIANGLE_STRIP, 0xFFFF},
        {Primitive::PRIM_POINTS, 0},
    };
    for (Case const& c : cases)
    {
        lang::Ptr<TestPrimitive> p = make(c.type, positions(), 3, c.indices);
        EXPECT_EQ(p->indices(), c.indices) << "type " << c.type;
        EXPECT_EQ(p->indexRangeEnd(), c.indices) << "type " << c.type;
    }
}

TEST(DIPrimitiveDeathTest, SetFormatRefusesCountsOutOfRange)
{
    // Each row breaks one rule. 65538 is 3 * 21846 and so fails only on the limit, while 4 is
    // below the limit and fails only on divisibility. The divisibility rule belongs to
    // PRIM_TRIANGLES; the other types are held to the range alone. The messages are used as
    // regular expressions.
    struct Case
    {
        Primitive::PrimType type;
        int vertices;
        int indices;
        char const* message;
    } const cases[] = {
        {Primitive::PRIM_TRIANGLES, 0, 0, "vertices > 0 && vertices < 10000000"},
        {Primitive::PRIM_TRIANGLES, 10000000, 0, "vertices > 0 && vertices < 10000000"},
        {Primitive::PRIM_TRIANGLES, 3, 65538, "indices % 3 == 0 && indices < 0x10000"},
        {Primitive::PRIM_TRIANGLES, 3, 4, "indices % 3 == 0 && indices < 0x10000"},
        // Other types are held to the same 16-bit limit instead of wrapping.
        {Primitive::PRIM_LINES, 3, 0x10000, "indices >= 0 && indices < 0x10000"},
        {Primitive::PRIM_TRIANGLE_FAN, 3, 70000, "indices >= 0 && indices < 0x10000"},
        {Primitive::PRIM_LINES, 3, -2, "indices >= 0 && indices < 0x10000"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The statement runs in a child process, so a failed assertion there does not end the
        // loop.
        EXPECT_DEATH(make(c.type, positions(), c.vertices, c.indices), c.message);
    }
}

TEST(DIPrimitive, WritesConvertIntoThePrimitivesFormats)
{
    VertexFormat vf = positions(VertexFormat::DF_V3_16);
    vf.addDiffuse(VertexFormat::DF_V4_8);
    vf.addTextureCoordinate(VertexFormat::DF_V2_32);
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_POINTS, vf, 3, 0);

    float4 const colour(255, 128, 0, 1);
    // The first argument is the vertex to start at and the last the number of vertices, so only
    // vertex 1 is written.
    p->setVertexDiffuseColors(1, &colour, 1);
    unsigned char* data = nullptr;
    int stride = 0;
    p->getVertexDataPtr(VertexFormat::DT_DIFFUSE, &data, &stride);
    unsigned char const bytes[] = {0xFF, 0x80, 0x00, 0x01};
    // Adding one stride leads to vertex 1. The components lie in the order x, y, z, w, one byte
    // each.
    EXPECT_EQ(0, std::memcmp(data + stride, bytes, 4));
    float4 back;
    p->getVertexDiffuseColors(1, &back, 1);
    // Eight-bit components are read as signed: 0xFF comes back as -1 and 0x80 as -128, although
    // 255 and 128 were written. Code that reads colours back has to allow for this.
    EXPECT_EQ(back, float4(-1, -128, 0, 1));

    // Data in another encoding than float4, packed one element after another.
    std::int8_t const small[] = {1, -2, 3, 4, 5, 6};
    // The source has no padding between elements, so the second one starts at small[3]. Values
    // pass from signed bytes to the 16-bit format of the primitive unchanged.
    p->setVertexData(VertexFormat::DT_POSITION, 1, small, VertexFormat::DF_V3_8, 2);
    float4 pos[3];
    p->getVertexPositions(0, pos, 3);
    // Vertex 0 was not written and still holds the zeros of the fresh block.
    EXPECT_EQ(pos[0], float4(0, 0, 0, 0));
    EXPECT_EQ(pos[1], float4(1, -2, 3, 0));
    EXPECT_EQ(pos[2], float4(4, 5, 6, 0));

    float4 const uv[2] = {float4(0.5f, 0.25f, 9, 9), float4(1, 0, 0, 0)};
    // Vertex 1 comes first, then texture layer 0. The two 9s are dropped because the format keeps
    // two components, and they read back as 0.
    p->setVertexTextureCoordinates(1, 0, uv, 2);
    float4 uvBack[2];
    p->getVertexTextureCoordinates(1, 0, uvBack, 2);
    EXPECT_EQ(uvBack[0], float4(0.5f, 0.25f, 0, 0));

    // A type the format lacks reads as zeros.
    float4 normals[3] = {float4(1, 1, 1, 1), float4(1, 1, 1, 1), float4(1, 1, 1, 1)};
    p->getVertexNormals(0, normals, 3);
    EXPECT_EQ(normals[2], float4(0, 0, 0, 0));
}

TEST(DIPrimitive, IndexDataOfEverySize)
{
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_LINES, positions(), 4, 4);
    // 200 and 255 exceed the vertex count of 4: setIndexData takes raw values without comparing
    // them with the number of vertices, which setIndices does.
    std::uint8_t const bytes[] = {0, 200, 255};
    p->setIndexData(0, bytes, 1, 3);
    EXPECT_EQ(indicesOf(*p), (std::vector<int>{0, 200, 255, 0}));

    // Signed 16-bit input keeps its bit pattern, so -1 is stored as 0xFFFF.
    std::int16_t const shorts[] = {1, -1};
    p->setIndexData(2, shorts, 2, 2);
    EXPECT_EQ(indicesOf(*p), (std::vector<int>{0, 200, 1, 0xFFFF}));

    std::int32_t const ints[] = {7, 0xFFFF};
    p->setIndexData(1, ints, 4, 2);
    // Positions 1 and 2 are overwritten; position 3 keeps the 0xFFFF from the step before.
    EXPECT_EQ(indicesOf(*p), (std::vector<int>{0, 7, 0xFFFF, 0xFFFF}));

    // These go through setIndices, so each value has to stay below the 4 vertices.
    int const plain[] = {3, 2, 1};
    p->setIndices(1, plain, 3);
    EXPECT_EQ(indicesOf(*p), (std::vector<int>{0, 3, 2, 1}));
    int two[2];
    p->getIndices(2, two, 2);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 1);
}

TEST(DIPrimitiveDeathTest, ReadsAndWritesStayInsideThePrimitive)
{
    // Four vertices and four indices, so writing 2 from vertex 3 fails because only 4 - 3 = 1 is
    // left. Comparing the count with the remainder, instead of adding it to the start, also avoids
    // integer overflow.
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_LINES, positions(), 4, 4);
    float4 v[8];
    int ix[8] = {};
    // 70000 does not fit in 16 bits: it would wrap to 70000 - 65536 = 4464, and comparing the
    // stored value with the input detects that.
    std::int32_t const big[] = {70000};
    EXPECT_DEATH(p->setVertexPositions(3, v, 2), "count <= m_vertices - first");
    EXPECT_DEATH(p->setVertexPositions(-1, v, 1), "first >= 0");
    EXPECT_DEATH(p->setVertexPositions(0, v, 0), "count > 0");
    EXPECT_DEATH(p->getVertexPositions(2, v, 3), "count <= m_vertices - index");
    EXPECT_DEATH(p->setVertexNormals(0, v, 1), "VertexFormat::DF_NONE != dstdf");
    EXPECT_DEATH(p->setVertexTextureCoordinates(0, 0, v, 1), "layer < m_vf.textureCoordinates\\(\\)");
    EXPECT_DEATH(p->setIndices(2, ix, 3), "count <= m_indices - v0");
    EXPECT_DEATH(p->getIndices(4, ix, 1), "count <= m_indices - v0");
    EXPECT_DEATH(p->setIndexData(0, ix, 2, 5), "count <= m_indices - v0");
    EXPECT_DEATH(p->setIndexData(0, ix, 3, 1), "indexsize == 1 \\|\\| indexsize == 2");
    EXPECT_DEATH(p->setIndexData(0, big, 4, 1), "d\\[i\\] == value");
    int const tooBig[] = {70000};
    // One past the last vertex: it fits in 16 bits and fails only the comparison with the vertex
    // count.
    int const atVertexCount[] = {4};
    EXPECT_DEATH(p->setIndices(0, tooBig, 1), "\\(int\\)ix == data\\[i\\]");
    EXPECT_DEATH(p->setIndices(0, atVertexCount, 1), "\\(int\\)ix < m_vertices");
    // Ranges are half-open, so the beginning must be below the count while the end may equal it.
    // That is why 4 is refused here but 5 is the first bad value for the end.
    EXPECT_DEATH(p->setVertexRangeBegin(4), "begin >= 0 && begin < int\\(m_vertices\\)");
    EXPECT_DEATH(p->setVertexRangeEnd(5), "end >= 0 && end <= int\\(m_vertices\\)");
    EXPECT_DEATH(p->setIndexRangeBegin(-1), "begin >= 0 && begin < int\\(m_indices\\)");
    EXPECT_DEATH(p->setIndexRangeEnd(5), "end >= 0 && end <= int\\(m_indices\\)");
    lang::Ptr<TestPrimitive> unindexed = make(Primitive::PRIM_LINES, positions(), 4, 0);
    unsigned short* list = nullptr;
    int size = 0;
    // Without indices there is no list to point at, so asking for its address aborts instead of
    // returning null.
    EXPECT_DEATH(unindexed->getIndexDataPtr(&list, &size), "m_indices > 0");
    unsigned char* data = nullptr;
    EXPECT_DEATH(unindexed->getVertexDataPtr(VertexFormat::DT_NORMAL, &data, &size), "m_vf.hasData\\(dt\\)");
}

TEST(DIPrimitive, RangesScaleBiasesAndBound)
{
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_TRIANGLES, positions(), 10, 12);
    p->setVertexRangeBegin(2);
    p->setVertexRangeEnd(10);
    p->setIndexRangeBegin(3);
    p->setIndexRangeEnd(9);
    EXPECT_EQ(p->vertexRangeBegin(), 2);
    EXPECT_EQ(p->vertexRangeEnd(), 10);
    EXPECT_EQ(p->indexRangeBegin(), 3);
    EXPECT_EQ(p->indexRangeEnd(), 9);

    // The initial value, which is also the identity. The identity query follows each change, so
    // setting (1, 0, 0, 0) again makes it true once more.
    EXPECT_EQ(p->vertexPositionScaleBias(), float4(1, 0, 0, 0));
    EXPECT_TRUE(p->vertexTextureCoordinateScaleBiasIsIdentity());
    p->setVertexTextureCoordinateScaleBias(float4(0.5f, 0, 0, 0));
    EXPECT_FALSE(p->vertexTextureCoordinateScaleBiasIsIdentity());
    EXPECT_EQ(p->vertexTextureCoordinateScaleBias(), float4(0.5f, 0, 0, 0));
    p->setVertexTextureCoordinateScaleBias(float4(1, 0, 0, 0));
    EXPECT_TRUE(p->vertexTextureCoordinateScaleBiasIsIdentity());
    p->setVertexPositionScaleBias(float4(2, 1, 1, 0));
    EXPECT_EQ(p->vertexPositionScaleBias(), float4(2, 1, 1, 0));

    // The box and the radius are stored as given. The radius is not derived from the corners,
    // whose distance from the origin is sqrt(14), about 3.74.
    p->setBound(float3(-1, -2, -3), float3(1, 2, 3), 4);
    EXPECT_EQ(p->boundMin(), float3(-1, -2, -3));
    EXPECT_EQ(p->boundMax(), float3(1, 2, 3));
    EXPECT_EQ(p->boundRadius(), 4);
}

// Positions plus four float weights and four byte-sized bone indices per vertex, the layout that
// packing and skinned sorting read.
VertexFormat skinnedFormat()
{
    VertexFormat vf = positions();
    vf.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::DF_V4_32);
    vf.setDataFormat(VertexFormat::DT_BONEINDICES, VertexFormat::DF_V4_8);
    return vf;
}

TEST(DIPrimitive, PackBonesRenumbersByTheBonesInUse)
{
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_POINTS, skinnedFormat(), 2, 0);
    // Only bones with a weight count as used: 7 and 3 from the first vertex and 3 from the second.
    // Bone 9 and the trailing 0 have weight zero and are left out.
    float4 const bones[2] = {float4(7, 3, 9, 0), float4(3, 9, 9, 9)};
    float4 const weights[2] = {float4(0.5f, 0.5f, 0, 0), float4(1, 0, 0, 0)};
    p->setVertexBoneIndices(0, bones, 2);
    p->setVertexBoneWeights(0, weights, 2);

    EXPECT_EQ(p->packBones(), 2);
    ASSERT_EQ(p->usedBones(), 2);
    // The used bones are listed in ascending order, and a bone's position in this list is its new
    // number: 3 becomes 0 and 7 becomes 1.
    EXPECT_EQ(p->usedBoneArray()[0], 3);
    EXPECT_EQ(p->usedBoneArray()[1], 7);
    float4 packed[2];
    p->getVertexBoneIndices(0, packed, 2);
    // Entries without weight are set to 0, so each stored index stays valid for the shorter list.
    EXPECT_EQ(packed[0], float4(1, 0, 0, 0));
    EXPECT_EQ(packed[1], float4(0, 0, 0, 0));

    // A format without bone data is accepted and yields an empty list, reported as a null array.
    lang::Ptr<TestPrimitive> boneless = make(Primitive::PRIM_POINTS, positions(), 2, 0);
    EXPECT_EQ(boneless->packBones(), 0);
    EXPECT_EQ(boneless->usedBoneArray(), nullptr);
}

TEST(DIPrimitiveDeathTest, PackBonesChecksItsInput)
{
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_POINTS, skinnedFormat(), 1, 0);
    // Stored in a signed byte, 255 reads back as -1 and fails the lower bound. The weights are
    // still zero here, so the range check also applies to bones that have no influence.
    float4 const outOfRange(255, 0, 0, 0);
    p->setVertexBoneIndices(0, &outOfRange, 1);
    EXPECT_DEATH(p->packBones(), "ix >= 0 && ix < MAX_BONES");
    float4 const fine(1, 0, 0, 0);
    p->setVertexBoneIndices(0, &fine, 1);
    // The same vector serves as index and weight, giving bone 1 the full weight.
    p->setVertexBoneWeights(0, &fine, 1);
    EXPECT_EQ(p->packBones(), 1);
    EXPECT_EQ(p->usedBones(), 1);
    // Packing works once per list. The indices have already been renumbered, so a second pass
    // would treat list positions as bone numbers.
    EXPECT_DEATH(p->packBones(), "0 == m_usedBone.size\\(\\)");
}

TEST(DIPrimitive, SetUsedBonesCopiesTheList)
{
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_POINTS, positions(), 1, 0);
    unsigned char bones[] = {4, 2, 9};
    p->setUsedBones(bones, 3);
    // Changing the caller's array afterwards must not show in the primitive, which proves that it
    // holds its own copy.
    bones[0] = 0;
    ASSERT_EQ(p->usedBones(), 3);
    EXPECT_EQ(p->usedBoneArray()[0], 4);
    EXPECT_EQ(p->usedBoneArray()[2], 9);
    // A null pointer is accepted together with a count of zero and empties the list.
    p->setUsedBones(nullptr, 0);
    EXPECT_EQ(p->usedBones(), 0);
    EXPECT_EQ(p->usedBoneArray(), nullptr);
    std::vector<unsigned char> const tooMany(256, 1);
    EXPECT_DEATH(p->setUsedBones(tooMany.data(), 256), "usedbones >= 0 && usedbones < 0x100");
}

TEST(DIPrimitive, CenterIsTheMidpointOfTheBox)
{
    lang::Ptr<TestPrimitive> one = make(Primitive::PRIM_POINTS, positions(), 1, 0);
    float4 const p(1, 2, 3, 0);
    one->setVertexPositions(0, &p, 1);
    EXPECT_EQ(one->center(), float3(1, 2, 3));

    lang::Ptr<TestPrimitive> three = make(Primitive::PRIM_POINTS, positions(), 3, 0);
    // The extremes are (-4, 0, 1) and (2, 6, 5), whose midpoint is (-1, 3, 3). The mean of the
    // three points would give x = -2/3, so the test tells the two apart.
    float4 const ps[3] = {float4(-4, 0, 1, 0), float4(2, 6, 1, 0), float4(0, 1, 5, 0)};
    three->setVertexPositions(0, ps, 3);
    EXPECT_EQ(three->center(), float3(-1, 3, 3));
}

// Triangles whose three corners share one point, so the centroid is that point.
lang::Ptr<TestPrimitive> pointTriangles(std::vector<float4> const& corners)
{
    // Vertices and indices are equal in number, so the count has to be a positive multiple of
    // three or setFormat aborts.
    int const n = static_cast<int>(corners.size());
    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_TRIANGLES, positions(), n, n);
    p->setVertexPositions(0, corners.data(), n);
    // Vertex i is used by index i alone, which ties each index to its original triangle.
    std::vector<int> ix(n);
    for (int i = 0; i < n; ++i)
        ix[i] = i;
    p->setIndices(0, ix.data(), n);
    return p;
}

// Names each triangle by the number it had in pointTriangles. It looks only at the first index of
// each triple, so whether the other two moved along has to be checked separately.
std::vector<int> triangleOrder(DIPrimitive const& p)
{
    std::vector<int> const ix = indicesOf(p);
    std::vector<int> order;
    for (size_t i = 0; i < ix.size(); i += 3)
        order.push_back(ix[i] / 3);
    return order;
}

TEST(DIPrimitive, TheFourSortOrders)
{
    // Triangle 0 spans the box (0..12, 0..12) with its centroid at (4, 4); triangle 1 sits at
    // the box's centre (6, 6), triangle 2 at (6, 0). From the eye at the origin the squared
    // distances are 32, 72 and 36; from the centre 8, 0 and 36.
    std::vector<float4> const corners = {float4(0, 0, 0, 0),  float4(12, 0, 0, 0), float4(0, 12, 0, 0),
                                         float4(6, 6, 0, 0),  float4(6, 6, 0, 0),  float4(6, 6, 0, 0),
                                         float4(6, 0, 0, 0),  float4(6, 0, 0, 0),  float4(6, 0, 0, 0)};
    enum Sort
    {
        FRONT_TO_BACK,
        BACK_TO_FRONT,
        INSIDE_OUT,
        OUTSIDE_IN
    };
    struct Case
    {
        Sort sort;
        char const* name;
        std::vector<int> order;
    } const cases[] = {
        {FRONT_TO_BACK, "front to back", {0, 2, 1}},
        {BACK_TO_FRONT, "back to front", {1, 2, 0}},
        {INSIDE_OUT, "inside out", {1, 0, 2}},
        {OUTSIDE_IN, "outside in", {2, 0, 1}},
    };
    // The world transform moves the triangles by 10 along z, and the eye with them.
    float4x4 world(1);
    // The world matrix keeps its translation in column 3, unlike the bone matrices in the skinning
    // test below, which keep theirs in row 3.
    world.m[2][3] = 10;
    float3 const eye(0, 0, 10);
    // One buffer serves all four sorts, so the guard is also checked when the memory is used
    // again.
    gr::SortBuffer buffer;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Sorting rewrites the index list in place, so each case needs a primitive in the original
        // order.
        lang::Ptr<TestPrimitive> p = pointTriangles(corners);
        switch (c.sort)
        {
        case FRONT_TO_BACK:
            p->sortFrontToBack(eye, world, nullptr, 0, buffer);
            break;
        case BACK_TO_FRONT:
            p->sortBackToFront(eye, world, nullptr, 0, buffer);
            break;
        case INSIDE_OUT:
            // The two sorts about the centre take no eye or matrix: they measure from the middle
            // of the primitive's own box.
            p->sortInsideOut(buffer);
            break;
        case OUTSIDE_IN:
            p->sortOutsideIn(buffer);
            break;
        }
        EXPECT_EQ(triangleOrder(*p), c.order);
        // Each triangle keeps its own three indices.
        std::vector<int> const ix = indicesOf(*p);
        // A sort that moved single indices could still pass the order check, so the other two
        // corners are compared with the first.
        for (size_t i = 0; i < ix.size(); i += 3)
        {
            EXPECT_EQ(ix[i + 1], ix[i] + 1);
            EXPECT_EQ(ix[i + 2], ix[i] + 2);
        }
        EXPECT_TRUE(buffer.guardIntact());
    }
}

TEST(DIPrimitive, SortsDistancesFourNineAndOne)
{
    std::vector<float4> corners;
    // The squared distances are 4, 9 and 1, so triangle 1 is farthest and triangle 2 nearest.
    float const x[] = {2, 3, 1};
    for (float v : x)
        for (int k = 0; k < 3; ++k)
            corners.push_back(float4(v, 0, 0, 0));
    gr::SortBuffer buffer;
    lang::Ptr<TestPrimitive> back = pointTriangles(corners);
    back->sortBackToFront(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
    EXPECT_EQ(triangleOrder(*back), (std::vector<int>{1, 0, 2}));
    lang::Ptr<TestPrimitive> front = pointTriangles(corners);
    front->sortFrontToBack(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
    EXPECT_EQ(triangleOrder(*front), (std::vector<int>{2, 0, 1}));
}

TEST(DIPrimitive, NaNDistancesSortAsTheLargest)
{
    float const nan = std::nanf("");
    std::vector<float4> corners;
    // The squared distances are 4, NaN, 1 and 9. NaN counts as farther than 9, so triangle 1 comes
    // last from front to back and first from back to front.
    float const x[] = {2, nan, 1, 3};
    for (float v : x)
        for (int k = 0; k < 3; ++k)
            corners.push_back(float4(v, 0, 0, 0));
    gr::SortBuffer buffer;
    lang::Ptr<TestPrimitive> front = pointTriangles(corners);
    front->sortFrontToBack(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
    EXPECT_EQ(triangleOrder(*front), (std::vector<int>{2, 0, 3, 1}));
    lang::Ptr<TestPrimitive> back = pointTriangles(corners);
    back->sortBackToFront(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
    EXPECT_EQ(triangleOrder(*back), (std::vector<int>{1, 3, 0, 2}));
}

TEST(DIPrimitive, LargeSortsWithNaNsStayOrderedPermutations)
{
    // Enough triangles for the introspective sort to leave insertion sort, where a comparison
    // that is not a strict weak ordering can run past the range.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    int const triangles = 600;
    std::vector<float4> corners;
    for (int t = 0; t < triangles; ++t)
    {
        // Every seventh triangle, starting with 0, gets a NaN. Among 600 these are 0, 7, up to
        // 595, which makes 86.
        float const v = t % 7 == 0 ? std::nanf("") : coordinate(random);
        for (int k = 0; k < 3; ++k)
            corners.push_back(float4(v, 0, 0, 0));
    }
    gr::SortBuffer buffer;
    for (bool ascending : {true, false})
    {
        SCOPED_TRACE(ascending ? "front to back" : "back to front");
        lang::Ptr<TestPrimitive> p = pointTriangles(corners);
        if (ascending)
            p->sortFrontToBack(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
        else
            p->sortBackToFront(float3(0, 0, 0), float4x4(1), nullptr, 0, buffer);
        std::vector<int> const order = triangleOrder(*p);
        std::vector<int> sorted = order;
        // After sorting, the numbers must be exactly 0 to 599; a lost or doubled triangle would
        // break the sequence.
        std::sort(sorted.begin(), sorted.end());
        for (int t = 0; t < triangles; ++t)
            ASSERT_EQ(sorted[t], t);
        // Distances squared grow with |x|; NaNs gather at the far end.
        std::vector<float> d;
        for (int t : order)
            d.push_back(corners[3 * t].x * corners[3 * t].x);
        // Reversing the descending result lets the same checks serve both directions, with the
        // NaNs at the end.
        if (!ascending)
            std::reverse(d.begin(), d.end());
        size_t const firstNaN = std::find_if(d.begin(), d.end(), [](float f) { return std::isnan(f); }) - d.begin();
        // (600 + 6) / 7 is 86 in integer division, the number of NaNs, so the first one is
        // expected at 514.
        EXPECT_EQ(firstNaN, d.size() - (triangles + 6) / 7);
        for (size_t i = firstNaN; i < d.size(); ++i)
            EXPECT_TRUE(std::isnan(d[i]));
        EXPECT_TRUE(std::is_sorted(d.begin(), d.begin() + firstNaN));
    }
}

TEST(DIPrimitive, SkinnedDistancesUseTwoBonesAndIgnoreTheWorld)
{
    // All start as the identity, and each then gets one change, so a wrong bone or a wrong matrix
    // axis alters the distance.
    float4x4 bones[3] = {float4x4(1), float4x4(1), float4x4(1)};
    bones[0].m[3][0] = 2;  // translation taken from row 3
    bones[1].m[3][1] = 4;
    bones[2].m[0][1] = 1;  // x' = x + y: the 3x3 part is applied by rows
    struct Case
    {
        char const* what;
        float4 position;
        float4 boneIndices;
        float weight;
        // Squared distances from the origin. First row: x = 1 + 2 = 3, giving 9. Second: a quarter
        // of (3, 0) plus three quarters of (1, 4) is (1.5, 3), giving 2.25 + 9 = 11.25. Third: x =
        // 1 + 2 = 3 and y = 2, giving 9 + 4 = 13.
        float distance;
    } const cases[] = {
        {"one bone moves x by 2", float4(1, 0, 0, 0), float4(0, 0, 0, 0), 1, 9},
        {"a quarter of bone 0, the rest of bone 1", float4(1, 0, 0, 0), float4(0, 1, 0, 0), 0.25f, 11.25f},
        {"rows of the 3x3 part", float4(1, 2, 0, 0), float4(2, 2, 0, 0), 1, 13},
    };
    float4x4 world(1);
    // Large enough to dominate the distance if it were applied together with the bones.
    world.m[0][3] = 100;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_TRIANGLES, skinnedFormat(), 3, 3);
        float4 const pos[3] = {c.position, c.position, c.position};
        float4 const ix[3] = {c.boneIndices, c.boneIndices, c.boneIndices};
        // Only the first weight is stored. The second bone receives 1 minus that, so the 0.25 case
        // gives it 0.75 although its own stored weight is 0.
        float4 const w(c.weight, 0, 0, 0);
        float4 const weights[3] = {w, w, w};
        p->setVertexPositions(0, pos, 3);
        p->setVertexBoneIndices(0, ix, 3);
        p->setVertexBoneWeights(0, weights, 3);
        int const list[3] = {0, 1, 2};
        p->setIndices(0, list, 3);
        // Starts at a value that is not a valid triangle number here, so the 0 below must have
        // been written by the call.
        std::uint16_t order = 99;
        float distance = 0;
        p->getTriangleDistances(float3(0, 0, 0), world, bones, 3, &order, &distance, 1);
        EXPECT_EQ(order, 0);
        EXPECT_FLOAT_EQ(distance, c.distance);
        // Without bone matrices the world transform applies.
        p->getTriangleDistances(float3(0, 0, 0), world, nullptr, 0, &order, &distance, 1);
        // With no bones, x is shifted by 100: position x = 1 becomes 101, and the squared distance
        // 10201 plus y squared.
        float const x = c.position.x + 100;
        EXPECT_FLOAT_EQ(distance, x * x + c.position.y * c.position.y);
    }
}

TEST(DIPrimitiveDeathTest, SortingChecksItsInput)
{
    gr::SortBuffer buffer;
    // Three vertices but no indices, so there are no triangles to sort and even a triangle count
    // of 1 is too many.
    lang::Ptr<TestPrimitive> unindexed = make(Primitive::PRIM_TRIANGLES, positions(), 3, 0);
    EXPECT_DEATH(unindexed->sortInsideOut(buffer), "Only indexed primitives can be sorted");
    std::uint16_t order[2] = {};
    EXPECT_DEATH(unindexed->reorderTriangles(order, order), "Only indexed primitives can be re-ordered");
    float distances[2];
    EXPECT_DEATH(unindexed->getTriangleDistances(float3(), float4x4(1), nullptr, 0, order, distances, 2),
                 "Invalid triangle count");
    // The triangle count of 1 is invalid too, yet the bone message is expected, so the bone count
    // has to be checked first.
    EXPECT_DEATH(unindexed->getTriangleDistances(float3(), float4x4(1), nullptr, 256, order, distances, 1),
                 "boneCount >= 0 && boneCount < 256");

    lang::Ptr<TestPrimitive> p = make(Primitive::PRIM_TRIANGLES, positions(), 3, 3);
    // With a single triangle the only valid number is 0.
    std::uint16_t const bad[1] = {1};
    std::uint16_t scratch[3];
    EXPECT_DEATH(p->reorderTriangles(bad, scratch), "newtri >= 0 && newtri < tricount");
    // An index written past the vertices through the raw pointer is caught before it is read.
    unsigned short* list = nullptr;
    int size = 0;
    p->getIndexDataPtr(&list, &size);
    // The raw pointer bypasses the check in setIndices. The vertices are 0 to 2, so 3 would lead
    // outside the position array.
    list[2] = 3;
    EXPECT_DEATH(p->sortInsideOut(buffer), "Index beyond the vertex count");

    lang::Ptr<TestPrimitive> skinned = make(Primitive::PRIM_TRIANGLES, skinnedFormat(), 3, 3);
    int const ix[3] = {0, 1, 2};
    skinned->setIndices(0, ix, 3);
    // Bone 1 needs a second matrix, but the call passes only one. Its weight is 1 minus the stored
    // 0, so it would really be used.
    float4 const bones[3] = {float4(0, 1, 0, 0), float4(0, 1, 0, 0), float4(0, 1, 0, 0)};
    skinned->setVertexBoneIndices(0, bones, 3);
    float4x4 const one(1);
    EXPECT_DEATH(skinned->sortBackToFront(float3(), one, &one, 1, buffer), "ix1 >= 0 && ix1 < boneCount");
}

TEST(SortBuffer, LaysOutFloatsShortsAndTheGuard)
{
    gr::SortBuffer buffer;
    // Five shorts and three floats. The floats come first and take 12 bytes, which keeps them
    // aligned; the shorts then end at byte 22, where the guard begins.
    buffer.reset(5, 3);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(buffer.shorts()), reinterpret_cast<unsigned char*>(buffer.floats()) + 12);
    EXPECT_TRUE(buffer.guardIntact());
    unsigned char const* guard = reinterpret_cast<unsigned char const*>(buffer.shorts() + 5);
    // Four bytes, because the terminating zero belongs to the guard as well.
    EXPECT_EQ(0, std::memcmp(guard, "ok!", 4));
    // A smaller layout later moves the guard down.
    buffer.reset(1, 1);
    EXPECT_TRUE(buffer.guardIntact());
    // One float and one short put the guard at byte 6, so reset has to write it anew for each
    // layout.
    EXPECT_EQ(0, std::memcmp(buffer.shorts() + 1, "ok!", 4));
}

TEST(SortBufferDeathTest, AnOverwrittenGuardIsFatal)
{
    EXPECT_DEATH(
        {
            gr::SortBuffer buffer;
            buffer.reset(2, 1);
            buffer.shorts()[2] = 0;
        },
        "guardIntact");
}
} // namespace
