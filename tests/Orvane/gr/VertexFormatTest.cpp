/*
 * Checks VertexFormat from two sides. As an object it records one data format for each data type,
 * from which it works out vertex size and texture layers. Its static functions convert single
 * elements between packed bytes and float4, and copyData applies that to strided arrays. The
 * helpers encode and decode wrap setData and getData, so one table can check both directions.
 * Broken preconditions are expected to abort.
 */
#include <gr/VertexFormat.h>
#include <gtest/gtest.h>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using gr::VertexFormat;
using math::float4;

namespace
{
// Lets the tests loop over formats by number.
VertexFormat::DataFormat df(int value)
{
    return static_cast<VertexFormat::DataFormat>(value);
}

VertexFormat::DataType dt(int value)
{
    return static_cast<VertexFormat::DataType>(value);
}

TEST(VertexFormat, SizesAndDimensionsOfEveryFormat)
{
    // Indexed by the numeric format. The last three entries are the half float formats, with 2
    // bytes per component.
    int const sizes[VertexFormat::DF_SIZE] = {0, 4, 2, 1, 8, 4, 2, 12, 6, 3, 16, 8, 4, 2, 4, 6, 8};
    int const dims[VertexFormat::DF_SIZE] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4, 2, 3, 4};
    for (int f = 0; f < VertexFormat::DF_SIZE; ++f)
    {
        SCOPED_TRACE(f);
        EXPECT_EQ(VertexFormat::getDataSize(df(f)), sizes[f]);
        EXPECT_EQ(VertexFormat::getDataDim(df(f)), dims[f]);
        // Rounding goes up to a multiple of the alignment: 3 bytes at alignment 4 give (3 + 3) / 4
        // * 4 = 4. A size of 0 stays 0.
        int const aligned[] = {1, 2, 4, 8, 16};
        for (int a : aligned)
            EXPECT_EQ(VertexFormat::getDataSizeAligned(df(f), a), (sizes[f] + a - 1) / a * a) << "align " << a;
    }
}

TEST(VertexFormat, NamesOfTheDataTypes)
{
    char const* const names[] = {"DT_POSITION", "DT_POSITIONT", "DT_BONEWEIGHTS", "DT_BONEINDICES", "DT_NORMAL", "DT_DIFFUSE",
                                 "DT_SPECULAR", "DT_TEX0",      "DT_TEX1",        "DT_TEX2",        "DT_TEX3",   "DT_TANGENT"};
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        EXPECT_STREQ(VertexFormat::toString(dt(t)), names[t]);
}

TEST(VertexFormat, IsNineBytesAndStartsEmpty)
{
    EXPECT_EQ(sizeof(VertexFormat), 9u);
    VertexFormat vf;
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        EXPECT_FALSE(vf.hasData(dt(t))) << t;
    EXPECT_EQ(vf.alignEach(), 1);
    EXPECT_EQ(vf.vertexSize(), 0);
    EXPECT_EQ(vf.textureCoordinates(), 0);
}

TEST(VertexFormat, EachTypeKeepsItsOwnNibble)
{
    VertexFormat vf;
    // Type t gets format t + 1, so all stored values are non-zero and different, and a write that
    // spills into a neighbour is noticed.
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        vf.setDataFormat(dt(t), df(t + 1));
    for (int t = 0; t < VertexFormat::DT_SIZE; ++t)
        EXPECT_EQ(vf.getDataFormat(dt(t)), t + 1) << t;
    // Clearing one type must not disturb the types numbered directly before and after it.
    vf.setDataFormat(VertexFormat::DT_BONEWEIGHTS, VertexFormat::DF_NONE);
    EXPECT_EQ(vf.getDataFormat(VertexFormat::DT_POSITIONT), 2);
    EXPECT_EQ(vf.getDataFormat(VertexFormat::DT_BONEINDICES), 4);
    EXPECT_FALSE(vf.hasData(VertexFormat::DT_BONEWEIGHTS));
}

// Each attribute is rounded by itself and then added. Position takes 12 bytes, diffuse 4 and a
// DF_V3_8 coordinate 3, which makes 19. With alignment 4 the sum is 12 + 4 + 4 = 20, with 16 it is
// 3 * 16 = 48.
TEST(VertexFormat, VertexSizeRoundsEachAttribute)
{
    struct Case
    {
        VertexFormat::DataFormat tex0;
        int alignEach;
        int size;
    } const cases[] = {
        {VertexFormat::DF_V2_32, 1, 24},
        {VertexFormat::DF_V2_32, 4, 24},
        {VertexFormat::DF_V3_8, 1, 19},
        {VertexFormat::DF_V3_8, 4, 20},
        {VertexFormat::DF_V3_8, 16, 48},
    };
    for (Case const& c : cases)
    {
        VertexFormat vf;
        vf.addPosition(VertexFormat::DF_V3_32);
        vf.addDiffuse(VertexFormat::DF_V4_8);
        vf.addTextureCoordinate(c.tex0);
        // Set after the attributes were added, so the size has to be worked out from the current
        // alignment.
        vf.setAlignEach(c.alignEach);
        EXPECT_EQ(vf.vertexSize(), c.size) << "tex0 " << c.tex0 << " align " << c.alignEach;
    }
}

TEST(VertexFormat, TextureCoordinateLayersCountUntilAGap)
{
    VertexFormat vf;
    vf.setDataFormat(VertexFormat::DT_TEX0, VertexFormat::DF_V2_32);
    vf.setDataFormat(VertexFormat::DT_TEX2, VertexFormat::DF_V2_32);
    // Layer 2 is set but not counted, because layer 1 is missing.
    EXPECT_EQ(vf.textureCoordinates(), 1);
    // The new coordinate goes into the first free layer, 1. That closes the gap, and the count
    // jumps from 1 to 3.
    vf.addTextureCoordinate(VertexFormat::DF_V2_16);
    EXPECT_EQ(vf.getDataFormat(VertexFormat::DT_TEX1), VertexFormat::DF_V2_16);
    EXPECT_EQ(vf.textureCoordinates(), 3);
}

// The alignment is left out of the comparison, so two formats can be equal and still have
// different vertex sizes. The same data format stored under another data type does make them
// unequal.
TEST(VertexFormat, EqualityComparesFormatsOnly)
{
    VertexFormat a;
    a.addPosition(VertexFormat::DF_V3_32);
    VertexFormat b = a;
    b.setAlignEach(4);
    EXPECT_TRUE(a == b);
    b.addDiffuse(VertexFormat::DF_V4_8);
    EXPECT_TRUE(a != b);
    VertexFormat c;
    c.setDataFormat(VertexFormat::DT_POSITIONT, VertexFormat::DF_V3_32);
    EXPECT_TRUE(a != c);
}

TEST(VertexFormatDeathTest, RefusesWhatItCannotHold)
{
    VertexFormat vf;
    // Fills every layer, so the next one has nowhere to go.
    for (int i = 0; i < VertexFormat::MAX_TEXCOORDS; ++i)
        vf.addTextureCoordinate(VertexFormat::DF_V2_32);
    EXPECT_DEATH(vf.addTextureCoordinate(VertexFormat::DF_V2_32), "Too many texture coordinate layers");
    vf.addPosition(VertexFormat::DF_V3_32);
    EXPECT_DEATH(vf.addPosition(VertexFormat::DF_V3_32), "getDataFormat\\(DT_POSITION\\) == DF_NONE");
    VertexFormat transformed;
    // The two kinds of position exclude each other: addPosition refuses when DT_POSITIONT is
    // already set.
    transformed.setDataFormat(VertexFormat::DT_POSITIONT, VertexFormat::DF_V4_32);
    EXPECT_DEATH(transformed.addPosition(VertexFormat::DF_V3_32), "getDataFormat\\(DT_POSITIONT\\) == DF_NONE");
    vf.addDiffuse(VertexFormat::DF_V4_8);
    EXPECT_DEATH(vf.addDiffuse(VertexFormat::DF_V4_8), "getDataFormat\\(DT_DIFFUSE\\) == DF_NONE");
    // DF_V4_16F is number 16, one more than a nibble can hold. It can still be used with the
    // static conversion functions.
    EXPECT_DEATH(vf.setDataFormat(VertexFormat::DT_NORMAL, VertexFormat::DF_V4_16F), "value <= 0xF");
    EXPECT_DEATH(vf.setAlignEach(3), "alignment == 1");
    EXPECT_DEATH(VertexFormat::getDataSizeAligned(VertexFormat::DF_V2_32, 0), "align == 1");
    EXPECT_DEATH(vf.getDataFormat(VertexFormat::DT_SIZE), "DT_SIZE");
    EXPECT_DEATH(VertexFormat::toString(VertexFormat::DT_SIZE), "dt < DT_SIZE");
}

std::vector<unsigned char> encode(VertexFormat::DataFormat f, float4 const& v)
{
    // The buffer has exactly the size of the format, with no room for extra bytes.
    std::vector<unsigned char> bytes(VertexFormat::getDataSize(f));
    VertexFormat::setData(f, bytes.data(), v);
    return bytes;
}

float4 decode(VertexFormat::DataFormat f, std::vector<unsigned char> const& bytes)
{
    // Starts with 9 in all components, so one that getData does not overwrite is noticed;
    // components missing from the format must read as 0.
    float4 v(9, 9, 9, 9);
    VertexFormat::getData(f, bytes.data(), &v);
    return v;
}

// DF_V4_8 accepts -128 to 255 when writing but reads signed bytes, so 255 is stored as 0xFF and
// comes back as -1. DF_V3_8 holds to -128 to 127.
TEST(VertexFormat, ConvertsElementsWithoutScaling)
{
    struct Case
    {
        char const* what;
        VertexFormat::DataFormat format;
        float4 written;
        // The packed word puts x in the lowest five bits, then y, z and one bit for w. For 3, 31,
        // 17 and 0.5 that is 3 + 31 * 32 + 17 * 1024 + 32768 = 0xC7E3, low byte first. These
        // fields do not hold to a range but keep their low bits, so 33 becomes 1.
        std::vector<unsigned char> bytes;
        // Kept apart from the written value because truncation, clamping and absent components
        // make the round trip lossy.
        float4 read;
    };
    Case const cases[] = {
        {"colour bytes read back signed", VertexFormat::DF_V4_8, float4(255, 128, 0, 1), {0xFF, 0x80, 0x00, 0x01},
         float4(-1, -128, 0, 1)},
        {"8-bit truncates toward zero", VertexFormat::DF_V3_8, float4(1.9f, -1.9f, 127.5f, 7), {0x01, 0xFF, 0x7F},
         float4(1, -1, 127, 0)},
        {"colour bytes hold to their range", VertexFormat::DF_V4_8, float4(256, 255.9f, -1, 300),
         {0xFF, 0xFF, 0xFF, 0xFF}, float4(-1, -1, -1, -1)},
        {"colour bytes below the signed range", VertexFormat::DF_V4_8, float4(-129, -128, 1e9f, -1e9f),
         {0x80, 0x80, 0xFF, 0x80}, float4(-128, -128, -1, -128)},
        {"signed bytes hold to their range", VertexFormat::DF_V3_8, float4(128, -129, 255, 9), {0x7F, 0x80, 0x7F},
         float4(127, -128, 127, 0)},
        {"16-bit truncates and holds to its range", VertexFormat::DF_V2_16, float4(-2.5f, 40000, 3, 4),
         {0xFE, 0xFF, 0xFF, 0x7F}, float4(-2, 32767, 0, 0)},
        {"16-bit below its range", VertexFormat::DF_V4_16, float4(-40000, -32768, 32767.9f, 0),
         {0x00, 0x80, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00}, float4(-32768, -32768, 32767, 0)},
        {"one 16-bit value", VertexFormat::DF_S_16, float4(300, 1, 1, 1), {0x2C, 0x01}, float4(300, 0, 0, 0)},
        {"a NaN integer is 0", VertexFormat::DF_S_8, float4(std::nanf(""), 0, 0, 0), {0x00}, float4(0, 0, 0, 0)},
        {"packed word", VertexFormat::DF_V4_5, float4(3, 31, 17, 0.5f), {0xE3, 0xC7}, float4(3, 31, 17, 1)},
        {"packed word keeps five low bits", VertexFormat::DF_V4_5, float4(33, -1, 0, 0), {0xE1, 0x03},
         float4(1, 31, 0, 0)},
        {"half floats", VertexFormat::DF_V2_16F, float4(1.0f, -2.5f, 9, 9), {0x00, 0x3C, 0x00, 0xC1},
         float4(1.0f, -2.5f, 0, 0)},
        {"half overflow gives infinity", VertexFormat::DF_V3_16F, float4(70000, 65504, 1e-9f, 0),
         {0x00, 0x7C, 0xFF, 0x7B, 0x00, 0x00}, float4(INFINITY, 65504, 0, 0)},
        {"two floats", VertexFormat::DF_V2_32, float4(0.25f, -8, 5, 5), {0, 0, 0x80, 0x3E, 0, 0, 0, 0xC1},
         float4(0.25f, -8, 0, 0)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(c.format, c.written), c.bytes);
        float4 const r = decode(c.format, c.bytes);
        EXPECT_EQ(r.x, c.read.x);
        EXPECT_EQ(r.y, c.read.y);
        EXPECT_EQ(r.z, c.read.z);
        EXPECT_EQ(r.w, c.read.w);
    }
}

TEST(VertexFormat, DecodesHalfSubnormalsAndNaNs)
{
    // Low byte first, these are the halves 0x0001, the smallest subnormal, and 0xFE00, a NaN.
    std::vector<unsigned char> const smallest = {0x01, 0x00, 0x00, 0xFE};
    float4 const v = decode(VertexFormat::DF_V2_16F, smallest);
    EXPECT_EQ(v.x, std::ldexp(1.0f, -24));
    EXPECT_TRUE(std::isnan(v.y));
    // Rounding adds one unit below the kept bits: 1 + 2^-11 becomes 1 + 2^-10.
    EXPECT_EQ(encode(VertexFormat::DF_V2_16F, float4(1.0f + std::ldexp(1.0f, -11), 0, 0, 0)),
              (std::vector<unsigned char>{0x01, 0x3C, 0x00, 0x00}));
}

TEST(VertexFormat, NoFormatReadsZerosAndWritesNothing)
{
    float4 v(1, 2, 3, 4);
    // A null pointer is allowed here, as this format has no bytes to read or write.
    VertexFormat::getData(VertexFormat::DF_NONE, nullptr, &v);
    EXPECT_EQ(v, float4(0, 0, 0, 0));
    VertexFormat::setData(VertexFormat::DF_NONE, nullptr, float4(1, 2, 3, 4));
}

TEST(VertexFormat, CopyDataHonoursStrides)
{
    // Each element is followed by 99, which appears in the result if the source stride of 16 bytes
    // is ignored.
    float const src[] = {1, 2, 3, 99, 4, 5, 6, 99};
    // Same format, strided source: element by element.
    float dst[6] = {};
    VertexFormat::copyData(dst, 12, VertexFormat::DF_V3_32, src, 16, VertexFormat::DF_V3_32, 2);
    float const packed[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(dst, packed, sizeof(dst)));

    // Converting into a strided 8-bit destination leaves the gaps alone.
    unsigned char bytes[8];
    std::memset(bytes, 0xAA, sizeof(bytes));
    // The elements are 3 bytes wide at a stride of 4, so bytes 3 and 7 must keep 0xAA.
    VertexFormat::copyData(bytes, 4, VertexFormat::DF_V3_8, src, 16, VertexFormat::DF_V3_32, 2);
    unsigned char const expected[] = {1, 2, 3, 0xAA, 4, 5, 6, 0xAA};
    EXPECT_EQ(0, std::memcmp(bytes, expected, sizeof(bytes)));

    // Widening a two-component format fills the rest with 0.
    float4 wide[2];
    // Reads the bytes written by the previous step, now as two components at the same stride. The
    // third component, 3 or 6, is skipped and must not turn up in z.
    VertexFormat::copyData(wide, sizeof(float4), VertexFormat::DF_V4_32, bytes, 4, VertexFormat::DF_V2_8, 2);
    EXPECT_EQ(wide[0], float4(1, 2, 0, 0));
    EXPECT_EQ(wide[1], float4(4, 5, 0, 0));
}
} // namespace
