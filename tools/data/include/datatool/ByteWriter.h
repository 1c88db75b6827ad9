#ifndef DATATOOL_BYTEWRITER_H
#define DATATOOL_BYTEWRITER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datatool
{
/** Big-endian numbers and length-prefixed strings, as the engine's data reader reads them. */
class ByteWriter
{
public:
    /** The longest string a 16-bit signed byte count can announce. */
    static constexpr std::size_t MAX_UTF_BYTES = 32767;

    void writeByte(int value);
    /** The low 16 bits. */
    void writeShort(int value);
    void writeInt(std::uint32_t value);
    /** A 16-bit byte count, then the bytes; longer than MAX_UTF_BYTES throws Error. */
    void writeUTF(std::string const& text);
    void writeBytes(std::vector<char> const& bytes);

    /** Overwrites the 32-bit number at offset. */
    void patchInt(std::size_t offset, std::uint32_t value);

    std::size_t size() const { return m_bytes.size(); }
    std::vector<char> const& bytes() const { return m_bytes; }

private:
    std::vector<char> m_bytes;
};
} // namespace datatool

#endif
