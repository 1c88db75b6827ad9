#ifndef GR_PRIMITIVE_H
#define GR_PRIMITIVE_H

#include <gr/ContextObject.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>

namespace gr
{
class Shader;

/**
 * A renderable set of vertices with optional 16-bit indices. Data is written between a write
 * lock and its unlock (ContextObject::Lock); "first" is the first vertex or index written or
 * read, count the number. DIPrimitive implements everything but the backend's own operations.
 */
class Primitive : public ContextObject
{
public:
    enum PrimType
    {
        PRIM_POINTS = 0,
        PRIM_LINES = 1,
        PRIM_LINE_STRIP = 2,
        PRIM_TRIANGLES = 3,
        PRIM_TRIANGLE_STRIP = 4,
        PRIM_TRIANGLE_FAN = 5,
    };

    Primitive();
    ~Primitive() override;

    /** Backend. */
    virtual void setShader(Shader* shader) = 0;
    /** Does nothing in the base. */
    virtual void setPerspectiveCorrection(int enabled);
    /** Not supported: a fatal assertion. */
    virtual void setOpacity(int opacity);

    virtual void setVertexPositions(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexPositionScaleBias(math::float4 const& scaleBias) = 0;
    virtual void setVertexTransformedPositions(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexNormals(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexDiffuseColors(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexSpecularColors(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexTangents(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexBoneWeights(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexBoneIndices(int first, math::float4 const* values, int count) = 0;
    virtual void setVertexTextureCoordinates(int first, int layer, math::float4 const* values, int count) = 0;
    /** (scale of u and v, offset of u, offset of v, a fourth value). */
    virtual void setVertexTextureCoordinateScaleBias(math::float4 const& scaleBias) = 0;
    /** Converts count elements, packed one after another in format df, into the primitive's format. */
    virtual void setVertexData(VertexFormat::DataType dt, int first, void const* data, VertexFormat::DataFormat df,
                               int count) = 0;
    /** count indices of indexSize bytes (1 unsigned, 2 or 4 signed), each of which must fit 16 bits. */
    virtual void setIndexData(int first, void const* data, int indexSize, int count) = 0;
    /** Each index must fit 16 bits and lie below the vertex count. */
    virtual void setIndices(int first, int const* indices, int count) = 0;
    /** Renumbers the bone indices by the bones in use; the vertex count, or 0 without bone indices. */
    virtual int packBones() = 0;
    virtual void setUsedBones(unsigned char const* bones, int count) = 0;

    /** Backend. */
    virtual void render() = 0;
    /** Does nothing in the base. */
    virtual void setWireframeColor(int color);

    /** The type's array and its stride in bytes. */
    virtual void getVertexDataPtr(VertexFormat::DataType dt, unsigned char** data, int* stride) = 0;
    /** The index list and its index size (2). */
    virtual void getIndexDataPtr(unsigned short** data, int* indexSize) = 0;
    virtual void setVertexRangeBegin(int begin) = 0;
    virtual void setVertexRangeEnd(int end) = 0;
    virtual void setIndexRangeBegin(int begin) = 0;
    virtual void setIndexRangeEnd(int end) = 0;
    virtual void setBound(math::float3 const& boundMin, math::float3 const& boundMax, float boundRadius) = 0;

    virtual int vertexRangeBegin() const = 0;
    virtual int vertexRangeEnd() const = 0;
    virtual int indexRangeBegin() const = 0;
    virtual int indexRangeEnd() const = 0;
    /** The bone numbers in use, ascending; null when there are none. */
    virtual unsigned char const* usedBoneArray() const = 0;
    /** Backend. */
    virtual PrimType type() const = 0;
    virtual int usedBones() const = 0;
    /** Backend. */
    virtual Shader* shader() const = 0;
    virtual int vertices() const = 0;
    virtual int indices() const = 0;
    virtual VertexFormat const& vertexFormat() const = 0;

    virtual void getVertexPositions(int first, math::float4* values, int count) const = 0;
    virtual void getVertexNormals(int first, math::float4* values, int count) const = 0;
    virtual void getVertexDiffuseColors(int first, math::float4* values, int count) const = 0;
    virtual void getVertexSpecularColors(int first, math::float4* values, int count) const = 0;
    virtual void getVertexTangents(int first, math::float4* values, int count) const = 0;
    virtual void getVertexBoneWeights(int first, math::float4* values, int count) const = 0;
    virtual void getVertexBoneIndices(int first, math::float4* values, int count) const = 0;
    virtual void getVertexTextureCoordinates(int first, int layer, math::float4* values, int count) const = 0;
    virtual void getVertexData(VertexFormat::DataType dt, int first, math::float4* values, int count) const = 0;
    virtual void getIndices(int first, int* indices, int count) const = 0;

    virtual bool vertexTextureCoordinateScaleBiasIsIdentity() const = 0;
    virtual math::float4 const& vertexTextureCoordinateScaleBias() const = 0;
    virtual math::float4 const& vertexPositionScaleBias() const = 0;
    virtual math::float3 const& boundMin() const = 0;
    virtual math::float3 const& boundMax() const = 0;
    virtual float boundRadius() const = 0;
};
} // namespace gr

#endif
