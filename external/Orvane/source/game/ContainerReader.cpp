/*
 * Copies a whole stream into memory and walks it as a container: magic, length, then chunks of
 * tag, size and body. readChunks passes wanted chunks to a callback and skips the others. The
 * callback must consume its body exactly, because the next header is read from wherever it stops.
 * Sizes and counts are compared with the bytes left, and a mismatch ends in an exception naming
 * the file.
 */
#include <game/ContainerReader.h>
#include <io/IOException.h>
#include <io/readUpTo.h>
#include <lang/throwError.h>
#include <algorithm>
#include <vector>

namespace game
{
ContainerReader::ContainerReader(io::InputStream& in, std::string const& name) : m_data(m_memory), m_name(name)
{
    std::vector<char> bytes(static_cast<std::size_t>(std::max(in.available(), 0)));
    bytes.resize(static_cast<std::size_t>(io::readUpTo(in, bytes.data(), static_cast<int>(bytes.size()))));
    // A stream that reports too little still gives all it has.
    char piece[4096];
    for (int n; (n = io::readUpTo(in, piece, sizeof piece)) > 0;)
        bytes.insert(bytes.end(), piece, piece + n);
    m_memory.reset(bytes.data(), static_cast<int>(bytes.size()));
}

bool ContainerReader::readMagic()
{
    if (remaining() >= 4 && static_cast<std::uint32_t>(m_data.readInt()) == MAGIC)
        return true;
    // Back to the start, so readBodies can read a file without the magic as one bare body.
    m_memory.seek(0);
    return false;
}

void ContainerReader::readLength(bool compareSigned)
{
    std::uint32_t const length = static_cast<std::uint32_t>(m_data.readInt());
    // A length of 0xFFFFFFFF is -1 when compared signed and passes; unsigned it is too long. A
    // length below the bytes left passes either way.
    bool const tooLong = compareSigned ? static_cast<std::int32_t>(length) > remaining()
                                       : length > static_cast<std::uint32_t>(remaining());
    if (tooLong)
        malformed();
}

ContainerReader::Chunk ContainerReader::readChunkHeader()
{
    Chunk chunk;
    chunk.tag = static_cast<std::uint32_t>(m_data.readInt());
    chunk.size = static_cast<std::uint32_t>(m_data.readInt());
    if (chunk.size > static_cast<std::uint32_t>(remaining()))
        malformed();
    return chunk;
}

// The version is the first two bytes of the body and counts in chunk.size, hence the size - 2 when
// readChunks skips an unwanted version.
int ContainerReader::readVersion(Chunk const& chunk)
{
    if (chunk.size < 2)
        malformed();
    return m_data.readShort();
}

void ContainerReader::skip(std::uint32_t n)
{
    if (n > static_cast<std::uint32_t>(remaining()))
        malformed();
    m_data.skip(static_cast<int>(n));
}

std::string ContainerReader::readString()
{
    int const length = m_data.readShort();
    if (length < 0 || length > remaining())
        malformed();
    std::string text(static_cast<std::size_t>(length), '\0');
    m_data.readFully(&text[0], length);
    return text;
}

void ContainerReader::requireRecords(int count, int recordBytes)
{
    // The product is taken in 64 bits, so a large count cannot wrap round to a small one.
    if (count > 0 && static_cast<std::int64_t>(count) * recordBytes > remaining())
        malformed();
}

void ContainerReader::readChunks(std::uint32_t tag, int firstVersion, int lastVersion,
                                 std::function<void(int)> const& read)
{
    while (!atEnd())
    {
        Chunk const chunk = readChunkHeader();
        if (chunk.tag != tag)
        {
            skip(chunk.size);
            continue;
        }
        int const version = readVersion(chunk);
        if (version < firstVersion || version > lastVersion)
            skip(chunk.size - 2);
        else
            read(version);
    }
}

void ContainerReader::readBodies(std::uint32_t tag, std::function<void()> const& read)
{
    if (!readMagic())
    {
        read();
        return;
    }
    readLength();
    readChunks(tag, 1, 1, [&](int) { read(); });
}

void ContainerReader::malformed() const
{
    lang::throwError(io::IOException(lang::Format("Malformed ZEVA file: {0}", m_name)));
}
} // namespace game
