#ifndef GR_DIPRIMITIVE_H
#define GR_DIPRIMITIVE_H

#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gr
{
class SortBuffer;

/**
 * The device-independent primitive: all vertex data and the 16-bit indices of a primitive in
 * one block of system memory, which the backends upload from. The block starts with a table of
 * pointers (one per data type, then the index list), followed by one array per present data
 * type in data-type order and then the index list.
 */
class DIPrimitive : public Primitive
{
public:
    enum
    {
        MAX_BONES = 255
    };

    /** Bytes before the first array: the pointer table, rounded up to 16 for the arrays' alignment. */
    static constexpr std::size_t HEADER_SIZE = ((VertexFormat::DT_SIZE + 1) * sizeof(void*) + 15) / 16 * 16;

    /** Empty until setFormat. */
    DIPrimitive();
    ~DIPrimitive() override;

    void setVertexPositions(int first, math::float4 const* values, int count) override;
    void setVertexPositionScaleBias(math::float4 const& scaleBias) override;
    void setVertexTransformedPositions(int first, math::float4 const* values, int count) override;
    void setVertexNormals(int first, math::float4 const* values, int count) override;
    void setVertexDiffuseColors(int first, math::float4 const* values, int count) override;
    void setVertexSpecularColors(int first, math::float4 const* values, int count) override;
    void setVertexTangents(int first, math::float4 const* values, int count) override;
    void setVertexBoneWeights(int first, math::float4 const* values, int count) override;
    void setVertexBoneIndices(int first, math::float4 const* values, int count) override;
    void setVertexTextureCoordinates(int first, int layer, math::float4 const* values, int count) override;
    void setVertexTextureCoordinateScaleBias(math::float4 const& scaleBias) override;
    void setVertexData(VertexFormat::DataType dt, int first, void const* data, VertexFormat::DataFormat df,
                       int count) override;
    void setIndexData(int first, void const* data, int indexSize, int count) override;
    void setIndices(int first, int const* indices, int count) override;
    /**
     * Collects the bones that carry a positive weight into the used-bone list (ascending) and
     * rewrites every bone index as its bone's position in that list (0 for an unused bone).
     * @exception lang::OutOfMemoryException when the scratch copy cannot be allocated.
     */
    int packBones() override;
    void setUsedBones(unsigned char const* bones, int count) override;

    void getVertexDataPtr(VertexFormat::DataType dt, unsigned char** data, int* stride) override;
    void getIndexDataPtr(unsigned short** data, int* indexSize) override;
    void setVertexRangeBegin(int begin) override;
    void setVertexRangeEnd(int end) override;
    void setIndexRangeBegin(int begin) override;
    void setIndexRangeEnd(int end) override;
    void setBound(math::float3 const& boundMin, math::float3 const& boundMax, float boundRadius) override;

    int vertexRangeBegin() const override { return m_vertexRangeBegin; }
    int vertexRangeEnd() const override { return m_vertexRangeEnd; }
    int indexRangeBegin() const override { return m_indexRangeBegin; }
    int indexRangeEnd() const override { return m_indexRangeEnd; }
    unsigned char const* usedBoneArray() const override;
    int usedBones() const override { return m_usedBones; }
    int vertices() const override { return m_vertices; }
    int indices() const override { return m_indices; }
    VertexFormat const& vertexFormat() const override { return m_vf; }

    void getVertexPositions(int first, math::float4* values, int count) const override;
    void getVertexNormals(int first, math::float4* values, int count) const override;
    void getVertexDiffuseColors(int first, math::float4* values, int count) const override;
    void getVertexSpecularColors(int first, math::float4* values, int count) const override;
    void getVertexTangents(int first, math::float4* values, int count) const override;
    void getVertexBoneWeights(int first, math::float4* values, int count) const override;
    void getVertexBoneIndices(int first, math::float4* values, int count) const override;
    void getVertexTextureCoordinates(int first, int layer, math::float4* values, int count) const override;
    void getVertexData(VertexFormat::DataType dt, int first, math::float4* values, int count) const override;
    void getIndices(int first, int* indices, int count) const override;

    bool vertexTextureCoordinateScaleBiasIsIdentity() const override { return m_texCoordScaleBiasIdentity; }
    math::float4 const& vertexTextureCoordinateScaleBias() const override { return m_texCoordScaleBias; }
    math::float4 const& vertexPositionScaleBias() const override { return m_positionScaleBias; }
    math::float3 const& boundMin() const override { return m_boundMin; }
    math::float3 const& boundMax() const override { return m_boundMax; }
    float boundRadius() const override { return m_boundRadius; }

    /** Allocates the zeroed block; the format must already be the primitive's. */
    virtual void allocate(VertexFormat const& vf, int vertices, int indices);
    virtual void deallocate();

    /**
     * Sizes and allocates the primitive: 1 to 9999999 vertices and 0 to 0xFFFF indices (a
     * multiple of 3 for a triangle list). The vertex and index ranges cover everything.
     */
    void setFormat(VertexFormat const& vf, int vertices, int indices);
    /** Empties the primitive (frees the block through deallocate). */
    void reset();
    /** The midpoint of the axis-aligned box of all vertex positions. */
    math::float3 center() const;

    /**
     * For each triangle t: order[t] = t and distances[t] = the squared distance between its
     * centroid and (eye, 1). Without bone matrices the centroid is transformed by world; with
     * them (and bone weights in the format) it is built from positions skinned by two bones.
     */
    void getTriangleDistances(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                              int boneCount, std::uint16_t* order, float* distances, int tricount) const;
    /** Rewrites the index list with triangle order[i] as the i-th triangle, through scratch. */
    void reorderTriangles(std::uint16_t const* order, std::uint16_t* scratch);

    /** Nearest triangle first, measured from eye. */
    void sortFrontToBack(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                         int boneCount, SortBuffer& buffer);
    /** Farthest triangle first, measured from eye. */
    void sortBackToFront(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones,
                         int boneCount, SortBuffer& buffer);
    /** Nearest to center() first. */
    void sortInsideOut(SortBuffer& buffer);
    /** Farthest from center() first. */
    void sortOutsideIn(SortBuffer& buffer);

    DIPrimitive(DIPrimitive const&) = delete;
    DIPrimitive& operator=(DIPrimitive const&) = delete;

private:
    math::float4 m_positionScaleBias;
    math::float4 m_texCoordScaleBias;
    math::float3 m_boundMin;
    math::float3 m_boundMax;
    float m_boundRadius;
    void** m_sysMemData;
    std::vector<unsigned char> m_usedBone;
    int m_vertices;
    int m_indices;
    int m_vertexRangeBegin;
    int m_vertexRangeEnd;
    std::uint16_t m_indexRangeBegin;
    std::uint16_t m_indexRangeEnd;
    VertexFormat m_vf;
    std::uint8_t m_usedBones;
    bool m_texCoordScaleBiasIdentity;

    unsigned char const* array(VertexFormat::DataType dt) const;
    std::uint16_t* indexList() const;
    int vertexStride(VertexFormat::DataType dt) const;
    int vertexIndex(int i) const;
    math::float4 element(VertexFormat::DataType dt, int vertex) const;
    math::float4 centroid(int tri, math::float4x4 const* bones, int boneCount) const;
    void sort(math::float3 const& eye, math::float4x4 const& world, math::float4x4 const* bones, int boneCount,
              SortBuffer& buffer, bool ascending);
};
} // namespace gr

#endif
