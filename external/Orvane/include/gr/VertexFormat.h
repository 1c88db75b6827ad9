#ifndef GR_VERTEXFORMAT_H
#define GR_VERTEXFORMAT_H

#include <math/float4.h>
#include <cstdint>

namespace gr
{
/**
 * Which data a vertex carries and how each is encoded: one 4-bit data format per data type,
 * then the vertex alignment and the per-attribute alignment. Nine bytes, copied as bytes.
 */
class VertexFormat
{
public:
    enum DataType
    {
        DT_POSITION,
        /** An already transformed position. */
        DT_POSITIONT,
        DT_BONEWEIGHTS,
        DT_BONEINDICES,
        DT_NORMAL,
        DT_DIFFUSE,
        DT_SPECULAR,
        DT_TEX0,
        DT_TEX1,
        DT_TEX2,
        DT_TEX3,
        DT_TANGENT,
        DT_SIZE
    };

    /**
     * Element encodings: DF_<components>_<bits>. Values are copied between encodings without
     * scaling (integers truncated from floats). Integers are read back signed.
     */
    enum DataFormat
    {
        DF_NONE,
        DF_S_32,
        DF_S_16,
        DF_S_8,
        DF_V2_32,
        DF_V2_16,
        DF_V2_8,
        DF_V3_32,
        DF_V3_16,
        DF_V3_8,
        DF_V4_32,
        DF_V4_16,
        /** Four bytes; the colour encoding. */
        DF_V4_8,
        /** One 16-bit word: x in bits 0-4, y in 5-9, z in 10-14, bit 15 set when w is not 0. */
        DF_V4_5,
        DF_V2_16F,
        DF_V3_16F,
        /** Cannot be stored in a vertex format, only converted. */
        DF_V4_16F,
        DF_SIZE
    };

    enum
    {
        MAX_TEXCOORDS = 4
    };

    /** Every data type absent, both alignments 1. */
    VertexFormat();

    void setDataFormat(DataType dt, DataFormat df);
    DataFormat getDataFormat(DataType dt) const;
    bool hasData(DataType dt) const { return getDataFormat(dt) != DF_NONE; }

    /** Adds the position; there must be neither a position nor a transformed position yet. */
    void addPosition(DataFormat df);
    void addDiffuse(DataFormat df);
    /** Adds the next texture coordinate layer (at most MAX_TEXCOORDS). */
    void addTextureCoordinate(DataFormat df);
    /** The number of consecutive layers present from DT_TEX0. */
    int textureCoordinates() const;

    /** 1, 2, 4, 8 or 16. */
    void setAlignEach(int alignment);
    int alignEach() const { return m_alignEach; }

    /** Bytes per vertex: each present type's size rounded up to alignEach, summed. */
    int vertexSize() const;

    /** Compares the twelve data formats; the alignments are not compared. */
    bool operator==(VertexFormat const& other) const;
    bool operator!=(VertexFormat const& other) const { return !(*this == other); }

    static char const* toString(DataType dt);
    static int getDataSize(DataFormat df);
    static int getDataDim(DataFormat df);
    /** The size rounded up to align (1, 2, 4, 8 or 16). */
    static int getDataSizeAligned(DataFormat df, int align);

    /** One element to a float4; components the format lacks are 0. */
    static void getData(DataFormat df, void const* src, math::float4* value);
    /** One float4 to an element; surplus components are dropped. */
    static void setData(DataFormat df, void* dst, math::float4 const& value);
    /** Converts count elements; strides are in bytes. */
    static void copyData(void* dst, int dstStride, DataFormat dstFormat, void const* src, int srcStride,
                         DataFormat srcFormat, int count);

private:
    std::uint8_t m_data[7];
    std::uint8_t m_vertexAlign;
    std::uint8_t m_alignEach;
};
} // namespace gr

#endif
