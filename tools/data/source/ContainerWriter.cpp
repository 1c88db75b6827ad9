/*
 * Builds a container of a magic number, a total length and nested chunks, writing zero for each
 * size and patching it once the content is known; m_open is a stack of size offsets, so endChunk
 * closes the innermost chunk.
 */
#include <datatool/ContainerWriter.h>
#include <datatool/Error.h>
#include <game/ContainerReader.h>

namespace datatool
{
ContainerWriter::ContainerWriter()
{
    m_out.writeInt(game::ContainerReader::MAGIC);
    m_out.writeInt(0);
}

std::size_t ContainerWriter::beginChunk(std::uint32_t tag)
{
    m_out.writeInt(tag);
    std::size_t const sizeOffset = m_out.size();
    m_out.writeInt(0);
    m_open.push_back(sizeOffset);
    return sizeOffset;
}

void ContainerWriter::endChunk()
{
    if (m_open.empty())
        throw Error("no chunk is open");
    std::size_t const sizeOffset = m_open.back();
    m_open.pop_back();
    // The size leaves out its own four bytes: with the field at 12 and 22 bytes written, 22 - 12 -
    // 4 gives 6.
    m_out.patchInt(sizeOffset, static_cast<std::uint32_t>(m_out.size() - sizeOffset - 4));
}

std::vector<char> ContainerWriter::finish()
{
    while (!m_open.empty())
        endChunk();
    m_out.patchInt(LENGTH_OFFSET, static_cast<std::uint32_t>(m_out.size() - LENGTH_OFFSET - 4));
    return m_out.bytes();
}
} // namespace datatool
