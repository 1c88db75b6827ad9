/*
 * Serves reads from a private copy of a memory block, with m_index as the position. It embeds no
 * stream, so it overrides each forwarding method of InputStream. The index stays between 0 and the
 * size, which read and available rely on.
 */
#include <io/ByteArrayInputStream.h>
#include <lang/Assert.h>
#include <cstdint>
#include <cstring>

namespace io
{
ByteArrayInputStream::ByteArrayInputStream() : InputStream(lang::Ptr<InputStream>()), m_index(0)
{
}

ByteArrayInputStream::ByteArrayInputStream(void const* data, int size)
    : InputStream(lang::Ptr<InputStream>()), m_index(0)
{
    reset(data, size);
}

void ByteArrayInputStream::reset(void const* data, int size)
{
    ORV_ASSERT(size >= 0);
    // The zero fill stands when data is null: the stream then holds size zero bytes.
    m_data.assign(static_cast<size_t>(size), 0);
    if (data && size > 0)
        std::memcpy(m_data.data(), data, static_cast<size_t>(size));
    m_index = 0;
}

int ByteArrayInputStream::read(void* data, int size)
{
    ORV_ASSERT(size >= 0);
    int const left = static_cast<int>(m_data.size()) - m_index;
    // A read past the end is cut to what is left, and at the end it returns 0.
    int const n = size < left ? size : left;
    if (n > 0)
        std::memcpy(data, m_data.data() + m_index, static_cast<size_t>(n));
    m_index += n;
    return n;
}

int ByteArrayInputStream::skip(int n)
{
    // Ranges are checked in 64 bits: n may come straight from file data.
    int64_t const size = static_cast<int64_t>(m_data.size());
    ORV_ASSERT(int64_t(m_index) + n <= size);
    ORV_ASSERT(n >= 0);
    m_index += n;
    return n;
}

int ByteArrayInputStream::seek(int offset, SeekMode mode)
{
    int64_t const size = static_cast<int64_t>(m_data.size());
    int64_t const off = offset;
    switch (mode)
    {
    case SEEK_FROM_START:
        ORV_ASSERT(off >= 0);
        ORV_ASSERT(off <= size);
        m_index = offset;
        break;
    case SEEK_FROM_CURRENT:
        ORV_ASSERT(m_index + off >= 0);
        ORV_ASSERT(m_index + off <= size);
        m_index += offset;
        break;
    case SEEK_FROM_END:
        ORV_ASSERT(size + off >= 0);
        ORV_ASSERT(size + off <= size);
        // The offset counts from the end and may not be positive: with 10 bytes, -3 gives index 7.
        m_index = static_cast<int>(size + off);
        break;
    default:
        break;
    }
    // A negative index would make read copy from before the data, and one past the end would make
    // available negative.
    if (m_index < 0)
        m_index = 0;
    if (m_index > size)
        m_index = static_cast<int>(size);
    return 1;
}

int ByteArrayInputStream::available() const
{
    return static_cast<int>(m_data.size()) - m_index;
}

std::string ByteArrayInputStream::toString() const
{
    return m_name.empty() ? std::string("ByteArrayInputStream") : m_name;
}
} // namespace io
