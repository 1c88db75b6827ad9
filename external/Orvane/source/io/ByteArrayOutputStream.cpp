/*
 * Collects written bytes in a growing vector; with no embedded stream to forward to, it overrides
 * write and toString.
 */
#include <io/ByteArrayOutputStream.h>
#include <lang/Assert.h>

namespace io
{
ByteArrayOutputStream::ByteArrayOutputStream(int capacity) : OutputStream(lang::Ptr<OutputStream>())
{
    // This only reserves room; the stream starts empty and may grow beyond it.
    if (capacity > 0)
        m_data.reserve(static_cast<size_t>(capacity));
}

void ByteArrayOutputStream::write(void const* data, int size)
{
    ORV_ASSERT(size >= 0);
    char const* bytes = static_cast<char const*>(data);
    m_data.insert(m_data.end(), bytes, bytes + size);
}

std::string ByteArrayOutputStream::toString() const
{
    return "ByteArrayOutputStream";
}
} // namespace io
