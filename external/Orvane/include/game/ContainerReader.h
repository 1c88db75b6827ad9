#ifndef GAME_CONTAINERREADER_H
#define GAME_CONTAINERREADER_H

#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <cstdint>
#include <functional>
#include <string>

namespace game
{
/** Four ASCII letters as one big-endian 32-bit number, as chunk tags are stored. */
constexpr std::uint32_t fourCC(char const (&text)[5])
{
    return std::uint32_t(std::uint8_t(text[0])) << 24 | std::uint32_t(std::uint8_t(text[1])) << 16 |
           std::uint32_t(std::uint8_t(text[2])) << 8 | std::uint32_t(std::uint8_t(text[3]));
}

/**
 * Reads the engine's chunked data container from memory: the magic "ZEVA", a length, then
 * chunks of a tag, a size and a body, all big-endian. Every size and count taken from the
 * data is checked against the bytes that remain, so bad data throws io::IOException
 * "Malformed ZEVA file: {0}" (with the name given) rather than reading past the end.
 */
class ContainerReader
{
public:
    static constexpr std::uint32_t MAGIC = fourCC("ZEVA");
    static constexpr std::uint32_t SPRT = fourCC("SPRT");
    static constexpr std::uint32_t COMP = fourCC("COMP");
    static constexpr std::uint32_t FONT = fourCC("FONT");
    static constexpr std::uint32_t TEXT = fourCC("TEXT");
    static constexpr std::uint32_t LDAT = fourCC("LDAT");
    static constexpr std::uint32_t LIDS = fourCC("LIDS");
    static constexpr std::uint32_t TXGP = fourCC("TXGP");

    struct Chunk
    {
        std::uint32_t tag;
        std::uint32_t size;
    };

    /** Reads the stream from its position to its end into memory; name is the one messages give. */
    ContainerReader(io::InputStream& in, std::string const& name);

    /** True when the data starts with the magic; otherwise the reading goes back to offset 0. */
    bool readMagic();
    /**
     * Reads the length field, which must not exceed the bytes that follow it. The text reader
     * compares as signed numbers, so that a length of 2^31 or more passes there.
     */
    void readLength(bool compareSigned = false);

    bool atEnd() const { return remaining() == 0; }
    int remaining() const { return m_memory.available(); }

    /** The next chunk's tag and size; a size beyond the remaining bytes is malformed. */
    Chunk readChunkHeader();
    /** The version that starts a top-level chunk's body; a body too small for it is malformed. */
    int readVersion(Chunk const& chunk);
    /** Skips n bytes; more than remain is malformed. */
    void skip(std::uint32_t n);
    /** A string (a 16-bit byte count, then the bytes); a count beyond the remaining bytes is malformed. */
    std::string readString();
    /** Malformed unless count records of at least recordBytes each fit in the remaining bytes. */
    void requireRecords(int count, int recordBytes);

    /**
     * Reads chunks to the end of the data. For a chunk of the tag whose version lies in
     * [firstVersion, lastVersion], read(version) reads the rest of the body; other chunks
     * and versions are skipped by their size.
     */
    void readChunks(std::uint32_t tag, int firstVersion, int lastVersion, std::function<void(int)> const& read);
    /**
     * Reads a file of bodies of one tag at version 1, as sheets and fonts come: with the magic,
     * the length and then every chunk of the tag; without it, one headerless body from offset 0.
     * read() reads one body, after its version.
     */
    void readBodies(std::uint32_t tag, std::function<void()> const& read);

    io::DataInputStream& data() { return m_data; }
    std::string const& name() const { return m_name; }

    /** Throws io::IOException "Malformed ZEVA file: {0}". */
    [[noreturn]] void malformed() const;

private:
    io::ByteArrayInputStream m_memory;
    io::DataInputStream m_data;
    std::string m_name;

    ContainerReader(ContainerReader const&) = delete;
    ContainerReader& operator=(ContainerReader const&) = delete;
};
} // namespace game

#endif
