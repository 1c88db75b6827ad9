/*
 * Appends to one growing byte vector, high byte first; the wider writes are built on writeByte,
 * and patchInt goes back to fill in a number that was not known when its place was written.
 */
#include <datatool/ByteWriter.h>
#include <datatool/Error.h>

namespace datatool
{
void ByteWriter::writeByte(int value)
{
    m_bytes.push_back(static_cast<char>(value & 0xFF));
}

void ByteWriter::writeShort(int value)
{
    // -2 gives FF, then FE, since writeByte keeps only the low 8 bits.
    writeByte(value >> 8);
    writeByte(value);
}

void ByteWriter::writeInt(std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        writeByte(static_cast<int>(value >> shift));
}

void ByteWriter::writeUTF(std::string const& text)
{
    if (text.size() > MAX_UTF_BYTES)
        throw Error("text of " + std::to_string(text.size()) + " bytes is longer than " +
                    std::to_string(MAX_UTF_BYTES) + ": \"" + text.substr(0, 20) + "...\"");
    writeShort(static_cast<int>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}

void ByteWriter::writeBytes(std::vector<char> const& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::patchInt(std::size_t offset, std::uint32_t value)
{
    // All four bytes must exist already: at() throws std::out_of_range past the end.
    for (int i = 0; i < 4; ++i)
        m_bytes.at(offset + static_cast<std::size_t>(i)) = static_cast<char>(value >> (24 - 8 * i));
}
} // namespace datatool
