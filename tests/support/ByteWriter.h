#ifndef TESTSUPPORT_BYTEWRITER_H
#define TESTSUPPORT_BYTEWRITER_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport
{
/** Little-endian bytes appended one field at a time, for building file fixtures in tests. */
class ByteWriter
{
public:
    typedef std::vector<std::uint8_t> Bytes;

    ByteWriter& u8(unsigned v);
    ByteWriter& u16(unsigned v);
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& bytes(Bytes const& b);
    ByteWriter& fill(std::size_t n, std::uint8_t v);
    Bytes const& data() const { return m_data; }
    operator Bytes const&() const { return m_data; }

private:
    Bytes m_data;
};
} // namespace testsupport

#endif
