#include "SevenZipCoderMemory.h"
#include <algorithm>
#include <vector>

namespace io
{
namespace detail
{
namespace
{
// Property ids of the 7z header.
enum
{
    ID_END = 0x00,
    ID_HEADER = 0x01,
    ID_ARCHIVE_PROPERTIES = 0x02,
    ID_ADDITIONAL_STREAMS_INFO = 0x03,
    ID_MAIN_STREAMS_INFO = 0x04,
    ID_PACK_INFO = 0x06,
    ID_UNPACK_INFO = 0x07,
    ID_FOLDER = 0x0B,
    ID_CODERS_UNPACK_SIZE = 0x0C,
    ID_ENCODED_HEADER = 0x17,
};

// Every archiver's presets fit below this whatever the data, so no real archive is refused.
uint64_t const MEMORY_FLOOR = 64u << 20;
// LZMA and PPMd unpack no more than about 7000 bytes from one packed byte; with room to spare.
uint64_t const MAX_UNPACK_RATIO = 1u << 14;
// Archivers shrink the dictionary (and PPMd its model, to 16 times the data) for small inputs.
uint64_t const MEMORY_PER_BYTE = 16;

// A reader over the header bytes that gives up, instead of reading past them, on anything odd.
class Cursor
{
public:
    Cursor(unsigned char const* data, size_t size)
        : m_data(data), m_size(size), m_pos(0), m_ok(true), m_overcounted(false)
    {
    }

    bool ok() const { return m_ok; }
    /** A count was larger than the bytes left. */
    bool overcounted() const { return m_overcounted; }

    unsigned char byte()
    {
        if (m_pos >= m_size)
        {
            m_ok = false;
            return 0;
        }
        return m_data[m_pos++];
    }

    // The 7z variable-length number: the first byte's leading one bits count the bytes that follow.
    uint64_t number()
    {
        unsigned char const first = byte();
        uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
        {
            unsigned char const mask = static_cast<unsigned char>(0x80 >> i);
            if ((first & mask) == 0)
                return value | (static_cast<uint64_t>(first & (mask - 1)) << (8 * i));
            value |= static_cast<uint64_t>(byte()) << (8 * i);
        }
        return value;
    }

    // A count of things that each take at least a byte: more than the bytes left is damage.
    uint64_t count()
    {
        uint64_t const n = number();
        if (n > m_size - std::min(m_pos, m_size))
            m_ok = false, m_overcounted = true;
        return m_ok ? n : 0;
    }

    unsigned char const* take(uint64_t n)
    {
        if (n > m_size - std::min(m_pos, m_size))
        {
            m_ok = false;
            return nullptr;
        }
        unsigned char const* p = m_data + m_pos;
        m_pos += static_cast<size_t>(n);
        return p;
    }

    void skipDigests(uint64_t n)
    {
        if (byte() == 0)
        {
            // A bit for each item tells whether its digest is there.
            uint64_t defined = 0;
            unsigned char bits = 0;
            for (uint64_t i = 0; i < n && m_ok; ++i)
            {
                if (i % 8 == 0)
                    bits = byte();
                defined += (bits >> (7 - i % 8)) & 1;
            }
            n = defined;
        }
        take(4 * n);
    }

private:
    unsigned char const* m_data;
    size_t m_size;
    size_t m_pos;
    bool m_ok;
    bool m_overcounted;
};

struct Coder
{
    std::vector<unsigned char> id;
    unsigned char const* props;
    uint64_t propsSize;
    uint64_t outStreams;
};

uint32_t le32(unsigned char const* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool isId(Coder const& coder, std::vector<unsigned char> const& id)
{
    return coder.id == id;
}

// The dictionary or model size the coder's properties ask for; 0 for coders that take none.
uint64_t memoryOf(Coder const& coder)
{
    static std::vector<unsigned char> const LZMA = {0x03, 0x01, 0x01};
    static std::vector<unsigned char> const LZMA2 = {0x21};
    static std::vector<unsigned char> const PPMD = {0x03, 0x04, 0x01};
    if ((isId(coder, LZMA) || isId(coder, PPMD)) && coder.propsSize >= 5)
        return le32(coder.props + 1);
    if (isId(coder, LZMA2) && coder.propsSize >= 1)
    {
        unsigned const p = coder.props[0];
        if (p > 40)
            return 0;
        return p == 40 ? 0xFFFFFFFFu : static_cast<uint64_t>(2 | (p & 1)) << (p / 2 + 11);
    }
    return 0;
}

// Unpack information: the folders' coders, then each out stream's unpacked size.
bool unpackInfoAsksTooMuch(Cursor& in, uint64_t archiveSize)
{
    if (in.byte() != ID_FOLDER)
        return false;
    uint64_t const folders = in.count();
    if (in.byte() != 0) // folders kept elsewhere
        return false;
    std::vector<std::vector<Coder>> coders(static_cast<size_t>(folders));
    for (std::vector<Coder>& folder : coders)
    {
        uint64_t const count = in.count();
        uint64_t inTotal = 0;
        uint64_t outTotal = 0;
        for (uint64_t c = 0; c < count && in.ok(); ++c)
        {
            unsigned char const flags = in.byte();
            if (flags & 0x80)
                return false;
            Coder coder;
            unsigned char const* id = in.take(flags & 0x0F);
            if (!id)
                return false;
            coder.id.assign(id, id + (flags & 0x0F));
            uint64_t inStreams = 1;
            coder.outStreams = 1;
            if (flags & 0x10)
            {
                inStreams = in.count();
                coder.outStreams = in.count();
            }
            coder.props = nullptr;
            coder.propsSize = 0;
            if (flags & 0x20)
            {
                coder.propsSize = in.count();
                coder.props = in.take(coder.propsSize);
            }
            inTotal += inStreams;
            outTotal += coder.outStreams;
            folder.push_back(coder);
        }
        if (outTotal == 0 || inTotal + 1 < outTotal)
            return false;
        for (uint64_t b = 0; b + 1 < outTotal && in.ok(); ++b)
        {
            in.number();
            in.number();
        }
        uint64_t const packed = inTotal - (outTotal - 1);
        for (uint64_t p = 0; packed > 1 && p < packed && in.ok(); ++p)
            in.number();
        if (!in.ok())
            return false;
    }
    if (in.byte() != ID_CODERS_UNPACK_SIZE)
        return false;
    for (std::vector<Coder> const& folder : coders)
        for (Coder const& coder : folder)
        {
            uint64_t unpackSize = 0;
            for (uint64_t s = 0; s < coder.outStreams && in.ok(); ++s)
                unpackSize = std::max(unpackSize, in.number());
            if (!in.ok())
                return false;
            if (memoryOf(coder) > coderMemoryLimit(unpackSize, archiveSize))
                return true;
        }
    return false;
}

bool streamsInfoAsksTooMuch(Cursor& in, uint64_t archiveSize)
{
    unsigned char id = in.byte();
    if (id == ID_PACK_INFO)
    {
        in.number();
        uint64_t const streams = in.count();
        for (id = in.byte(); id != ID_END && in.ok(); id = in.byte())
        {
            if (id == 0x09)
                for (uint64_t s = 0; s < streams && in.ok(); ++s)
                    in.number();
            else if (id == 0x0A)
                in.skipDigests(streams);
            else
                return false;
        }
        id = in.byte();
    }
    return in.ok() && id == ID_UNPACK_INFO && unpackInfoAsksTooMuch(in, archiveSize);
}

bool headerAsksTooMuch(Cursor& in, uint64_t archiveSize)
{
    unsigned char id = in.byte();
    if (id == ID_ENCODED_HEADER)
        return streamsInfoAsksTooMuch(in, archiveSize);
    if (id != ID_HEADER)
        return false;
    id = in.byte();
    if (id == ID_ARCHIVE_PROPERTIES)
    {
        for (unsigned char type = in.byte(); type != ID_END && in.ok(); type = in.byte())
            in.take(in.number());
        id = in.byte();
    }
    if (id == ID_ADDITIONAL_STREAMS_INFO)
        return false;
    return id == ID_MAIN_STREAMS_INFO && streamsInfoAsksTooMuch(in, archiveSize);
}
} // namespace

uint64_t coderMemoryLimit(uint64_t unpackSize, uint64_t archiveSize)
{
    uint64_t const mostUnpacked = archiveSize > UINT64_MAX / MAX_UNPACK_RATIO ? UINT64_MAX : archiveSize * MAX_UNPACK_RATIO;
    uint64_t const unpacked = std::min(unpackSize, mostUnpacked);
    uint64_t const needed = unpacked > UINT64_MAX / MEMORY_PER_BYTE ? UINT64_MAX : unpacked * MEMORY_PER_BYTE;
    return std::max(MEMORY_FLOOR, needed);
}

bool asksTooMuchCoderMemory(unsigned char const* header, size_t size, uint64_t archiveSize)
{
    Cursor in(header, size);
    bool const asks = headerAsksTooMuch(in, archiveSize);
    // The decoder allocates for every item a count names (pack streams, folders, coders and
    // their streams, properties) before it reads one, and each item takes a byte at least.
    return asks || in.overcounted();
}
} // namespace detail
} // namespace io
