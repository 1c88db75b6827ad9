/*
 * Appends values in little-endian order, the wider writers built on the narrower ones, and returns
 * the writer for chaining.
 */
#include "ByteWriter.h"

namespace testsupport
{
ByteWriter& ByteWriter::u8(unsigned v)
{
    // Keeps only the low eight bits.
    m_data.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

ByteWriter& ByteWriter::u16(unsigned v)
{
    return u8(v & 0xFF).u8(v >> 8 & 0xFF);
}

ByteWriter& ByteWriter::u32(std::uint32_t v)
{
    // 0x12345678 becomes 78 56 34 12.
    return u16(v & 0xFFFF).u16(v >> 16);
}

ByteWriter& ByteWriter::bytes(Bytes const& b)
{
    m_data.insert(m_data.end(), b.begin(), b.end());
    return *this;
}

ByteWriter& ByteWriter::fill(std::size_t n, std::uint8_t v)
{
    m_data.insert(m_data.end(), n, v);
    return *this;
}
} // namespace testsupport
