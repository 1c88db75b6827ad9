#ifndef DATATOOL_CONTAINERWRITER_H
#define DATATOOL_CONTAINERWRITER_H

#include <datatool/ByteWriter.h>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datatool
{
/**
 * Writes the engine's data container: the magic, the length of what follows, then chunks
 * of a tag, a size and a body. Chunks nest; each one's size is filled in when it ends.
 */
class ContainerWriter
{
public:
    /** Writes the magic and room for the length. */
    ContainerWriter();

    /** Starts a chunk; returns the offset of its size field, for tests that spoil it. */
    std::size_t beginChunk(std::uint32_t tag);
    /** Ends the innermost open chunk, filling in its size. */
    void endChunk();

    /** The body being written. */
    ByteWriter& out() { return m_out; }

    /** Ends the open chunks, fills in the length and returns the file's bytes. */
    std::vector<char> finish();

    /** Where the length field lies. */
    static constexpr std::size_t LENGTH_OFFSET = 4;

private:
    ByteWriter m_out;
    std::vector<std::size_t> m_open;
};
} // namespace datatool

#endif
