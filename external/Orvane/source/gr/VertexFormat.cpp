/*
 * Describes which elements a vertex has and in which data format, and converts element data
 * between formats. The description packs one format into each half byte, and a table gives every
 * format's dimension, component type and size. Sizes and conversions both read that table.
 * Conversion goes through a float4: getData widens an element into it and setData narrows it
 * again, while copyData skips this when both formats agree.
 */
#include <gr/VertexFormat.h>
#include <lang/Assert.h>
#include "FloatToInt.h"
#include "HalfFloat.h"
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gr
{
namespace
{
enum Component
{
    C_NONE,
    C_FLOAT,
    C_INT16,
    C_INT8,
    // The colour bytes: as signed bytes when read, written from the signed or the unsigned range.
    C_COLOUR8,
    C_PACKED5,
    C_HALF
};

struct FormatInfo
{
    int dim;
    Component component;
    int size;
};

// Indexed by DataFormat, so rows must keep the enum's order. Each size is that of the packed
// element, before alignment.
FormatInfo const FORMATS[VertexFormat::DF_SIZE] = {
    {0, C_NONE, 0},  {1, C_FLOAT, 4},   {1, C_INT16, 2}, {1, C_INT8, 1},  {2, C_FLOAT, 8},  {2, C_INT16, 4},
    {2, C_INT8, 2},  {3, C_FLOAT, 12},  {3, C_INT16, 6}, {3, C_INT8, 3},  {4, C_FLOAT, 16}, {4, C_INT16, 8},
    {4, C_COLOUR8, 4}, {4, C_PACKED5, 2}, {2, C_HALF, 4},  {3, C_HALF, 6},  {4, C_HALF, 8},
};

// Indexed by DataType; the assertion below checks the count, not the order.
char const* const DATATYPE_NAMES[] = {
    "DT_POSITION", "DT_POSITIONT", "DT_BONEWEIGHTS", "DT_BONEINDICES", "DT_NORMAL", "DT_DIFFUSE",
    "DT_SPECULAR", "DT_TEX0",      "DT_TEX1",        "DT_TEX2",        "DT_TEX3",   "DT_TANGENT",
};
static_assert(sizeof(DATATYPE_NAMES) / sizeof(DATATYPE_NAMES[0]) == VertexFormat::DT_SIZE, "one name per type");

FormatInfo const& info(VertexFormat::DataFormat df)
{
    ORV_ASSERT((unsigned)df < (unsigned)VertexFormat::DF_SIZE);
    return FORMATS[df];
}

int roundUp(int size, int align)
{
    // Works for any positive alignment: 13 at 4 gives 16 / 4 * 4 = 16. Zero stays zero, so absent
    // elements take no room.
    return (size + align - 1) / align * align;
}

// Elements may sit at any byte offset, so every access goes through memcpy.
template <class T>
T load(unsigned char const* p)
{
    T v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

template <class T>
void store(unsigned char* p, T v)
{
    std::memcpy(p, &v, sizeof(v));
}

float component(math::float4 const& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

void setComponent(math::float4* v, int i, float c)
{
    (i == 0 ? v->x : i == 1 ? v->y : i == 2 ? v->z : v->w) = c;
}

// Truncated toward zero, then held to the element's range rather than wrapped into it.
std::int32_t clampedInt(float c, std::int32_t low, std::int32_t high)
{
    // Truncating first means -1.7 becomes -1. With a range of -128 to 127, 300 becomes 127.
    return std::min(std::max(detail::truncateToInt(c), low), high);
}
} // namespace

// Zeroed data marks every element absent, and alignments of 1 leave elements and vertices packed.
VertexFormat::VertexFormat() : m_data{}, m_vertexAlign(1), m_alignEach(1)
{
    static_assert(sizeof(VertexFormat) == 9, "a vertex format is nine bytes");
}

// Two elements share a byte, the even type in the low half and the odd one in the high half.
// DT_DIFFUSE is 5, so it lives in the high half of byte 2. The neighbour's half is masked and
// kept.
void VertexFormat::setDataFormat(DataType dt, DataFormat df)
{
    ORV_ASSERT((unsigned)dt < sizeof(m_data) * 2);
    int const value = df;
    // A half byte holds 0 to 15; a larger value would spill into the neighbouring element.
    ORV_ASSERT(value >= 0 && value <= 0xF);
    std::uint8_t& byte = m_data[dt / 2];
    if (dt % 2 == 0)
        byte = static_cast<std::uint8_t>((byte & 0xF0) | value);
    else
        byte = static_cast<std::uint8_t>((byte & 0x0F) | (value << 4));
}

VertexFormat::DataFormat VertexFormat::getDataFormat(DataType dt) const
{
    ORV_ASSERT((unsigned)dt < (unsigned)DT_SIZE);
    std::uint8_t const byte = m_data[dt / 2];
    return static_cast<DataFormat>(dt % 2 == 0 ? byte & 0x0F : byte >> 4);
}

// A vertex has either a plain or a transformed position, so neither may be set yet.
void VertexFormat::addPosition(DataFormat df)
{
    ORV_ASSERT(getDataFormat(DT_POSITION) == DF_NONE);
    ORV_ASSERT(getDataFormat(DT_POSITIONT) == DF_NONE);
    setDataFormat(DT_POSITION, df);
}

void VertexFormat::addDiffuse(DataFormat df)
{
    ORV_ASSERT(getDataFormat(DT_DIFFUSE) == DF_NONE);
    setDataFormat(DT_DIFFUSE, df);
}

// Fills the first free layer, so the order of calls decides the layer numbers.
void VertexFormat::addTextureCoordinate(DataFormat df)
{
    int const layer = textureCoordinates();
    ORV_ASSERT(layer < MAX_TEXCOORDS && "Too many texture coordinate layers in vertex format");
    setDataFormat(static_cast<DataType>(DT_TEX0 + layer), df);
}

// Counts up to the first gap: with layers 0 and 2 set, the result is 1, and the next layer added
// becomes layer 1.
int VertexFormat::textureCoordinates() const
{
    int layers = 0;
    while (layers < MAX_TEXCOORDS && hasData(static_cast<DataType>(DT_TEX0 + layers)))
        ++layers;
    return layers;
}

void VertexFormat::setAlignEach(int alignment)
{
    ORV_ASSERT(alignment == 1 || alignment == 2 || alignment == 4 || alignment == 8 || alignment == 16);
    m_alignEach = static_cast<std::uint8_t>(alignment);
}

// Every element is padded on its own before the sum is rounded. Three floats, a colour and two
// floats take 12 + 4 + 8 = 24 bytes packed, but 48 when each is aligned to 16.
int VertexFormat::vertexSize() const
{
    int size = 0;
    for (int dt = 0; dt < DT_SIZE; ++dt)
        size += getDataSizeAligned(getDataFormat(static_cast<DataType>(dt)), m_alignEach);
    return roundUp(size, m_vertexAlign);
}

// Only the element formats are compared. The alignments do not take part, so equal formats can
// still have different vertex sizes.
bool VertexFormat::operator==(VertexFormat const& other) const
{
    for (int dt = 0; dt < DT_SIZE; ++dt)
        if (getDataFormat(static_cast<DataType>(dt)) != other.getDataFormat(static_cast<DataType>(dt)))
            return false;
    return true;
}

char const* VertexFormat::toString(DataType dt)
{
    ORV_ASSERT((int)dt >= 0);
    ORV_ASSERT(dt < DT_SIZE);
    return DATATYPE_NAMES[dt];
}

int VertexFormat::getDataSize(DataFormat df)
{
    return info(df).size;
}

int VertexFormat::getDataDim(DataFormat df)
{
    return info(df).dim;
}

int VertexFormat::getDataSizeAligned(DataFormat df, int align)
{
    ORV_ASSERT(align == 1 || align == 2 || align == 4 || align == 8 || align == 16);
    return roundUp(getDataSize(df), align);
}

// Components the format lacks are left at 0, including w. Integers come out as plain numbers, not
// scaled to a unit range.
void VertexFormat::getData(DataFormat df, void const* src, math::float4* value)
{
    FormatInfo const& f = info(df);
    unsigned char const* p = static_cast<unsigned char const*>(src);
    *value = math::float4(0, 0, 0, 0);
    if (f.component == C_PACKED5)
    {
        // Three 5-bit fields from the lowest bit up, then one bit for w: 0x8421 gives 1 in all
        // four components.
        std::uint16_t const word = load<std::uint16_t>(p);
        *value = math::float4(float(word & 0x1F), float((word >> 5) & 0x1F), float((word >> 10) & 0x1F),
                              float(word >> 15));
        return;
    }
    for (int i = 0; i < f.dim; ++i)
    {
        float c = 0;
        switch (f.component)
        {
        case C_FLOAT:
            c = load<float>(p + 4 * i);
            break;
        case C_INT16:
            c = load<std::int16_t>(p + 2 * i);
            break;
        case C_INT8:
        case C_COLOUR8:
            c = load<std::int8_t>(p + i);
            break;
        case C_HALF:
            c = detail::halfToFloat(load<std::uint16_t>(p + 2 * i));
            break;
        default:
            break;
        }
        setComponent(value, i, c);
    }
}

void VertexFormat::setData(DataFormat df, void* dst, math::float4 const& value)
{
    FormatInfo const& f = info(df);
    unsigned char* p = static_cast<unsigned char*>(dst);
    if (f.component == C_PACKED5)
    {
        // Unlike the integer formats below, these fields keep the low 5 bits instead of clamping,
        // so 33 is stored as 1.
        unsigned const x = static_cast<unsigned>(detail::truncateToInt(value.x)) & 0x1F;
        unsigned const y = static_cast<unsigned>(detail::truncateToInt(value.y)) & 0x1F;
        unsigned const z = static_cast<unsigned>(detail::truncateToInt(value.z)) & 0x1F;
        // Any non-zero w sets the bit, even a fraction that truncation would have turned into 0.
        unsigned const w = value.w != 0 ? 1 : 0;
        store(p, static_cast<std::uint16_t>(x | (y << 5) | (z << 10) | (w << 15)));
        return;
    }
    for (int i = 0; i < f.dim; ++i)
    {
        float const c = component(value, i);
        switch (f.component)
        {
        case C_FLOAT:
            store(p + 4 * i, c);
            break;
        case C_INT16:
            store(p + 2 * i, static_cast<std::int16_t>(clampedInt(c, INT16_MIN, INT16_MAX)));
            break;
        case C_INT8:
            store(p + i, static_cast<std::int8_t>(clampedInt(c, INT8_MIN, INT8_MAX)));
            break;
        // Both -1 and 255 are stored as 0xFF, which getData returns as -1.
        case C_COLOUR8:
            // A colour channel of 256 is full, not 0; a byte read back (signed) writes back as it was.
            store(p + i, static_cast<std::uint8_t>(clampedInt(c, INT8_MIN, UINT8_MAX)));
            break;
        case C_HALF:
            store(p + 2 * i, detail::floatToHalf(c));
            break;
        default:
            break;
        }
    }
}

// Strides are in bytes and may exceed the element size; the bytes between elements are left
// untouched. Source and destination must not overlap.
void VertexFormat::copyData(void* dst, int dstStride, DataFormat dstFormat, void const* src, int srcStride,
                            DataFormat srcFormat, int count)
{
    unsigned char* d = static_cast<unsigned char*>(dst);
    unsigned char const* s = static_cast<unsigned char const*>(src);
    // Equal formats are copied as raw bytes, so no value is changed by a trip through float.
    if (dstFormat == srcFormat)
    {
        int const size = getDataSize(dstFormat);
        if (size == 0 || count <= 0)
            return;
        // With no gaps on either side the whole run is a single block. The count is widened before
        // the multiplication.
        if (dstStride == size && srcStride == size)
        {
            std::memcpy(d, s, static_cast<size_t>(size) * static_cast<size_t>(count));
            return;
        }
        for (int i = 0; i < count; ++i)
            std::memcpy(d + static_cast<std::ptrdiff_t>(i) * dstStride, s + static_cast<std::ptrdiff_t>(i) * srcStride, size);
        return;
    }
    // A format without components reads as zeros and writes nothing. Going from 16-bit to 8-bit
    // integers clamps, so 300 arrives as 127.
    for (int i = 0; i < count; ++i)
    {
        math::float4 v;
        getData(srcFormat, s + static_cast<std::ptrdiff_t>(i) * srcStride, &v);
        setData(dstFormat, d + static_cast<std::ptrdiff_t>(i) * dstStride, v);
    }
}
} // namespace gr
