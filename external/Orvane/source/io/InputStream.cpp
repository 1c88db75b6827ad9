/*
 * Forwards each stream call to another stream, either held through a Ptr or merely referenced. A
 * referenced stream must outlive this one. A subclass that passes an empty Ptr must override the
 * calls, as there is nothing to forward to.
 */
#include <io/InputStream.h>

namespace io
{
InputStream::InputStream(lang::Ptr<InputStream> const& embedded) : m_embedded(embedded), m_referenced(nullptr)
{
}

InputStream::InputStream(InputStream& referenced) : lang::Object(), m_referenced(&referenced)
{
}

InputStream::~InputStream()
{
}

InputStream& InputStream::getEmbeddedStream() const
{
    if (m_referenced)
        return *m_referenced;
    return *m_embedded;
}

int InputStream::read(void* data, int size)
{
    return getEmbeddedStream().read(data, size);
}

int InputStream::skip(int n)
{
    return getEmbeddedStream().skip(n);
}

int InputStream::seek(int offset, SeekMode mode)
{
    return getEmbeddedStream().seek(offset, mode);
}

int InputStream::available() const
{
    return getEmbeddedStream().available();
}

std::string InputStream::toString() const
{
    return getEmbeddedStream().toString();
}
} // namespace io
