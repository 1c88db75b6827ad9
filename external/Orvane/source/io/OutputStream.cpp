/*
 * Forwards writes to the embedded stream; a subclass that embeds none must override both write and
 * toString.
 */
#include <io/OutputStream.h>

namespace io
{
OutputStream::OutputStream(lang::Ptr<OutputStream> const& embedded) : m_embedded(embedded)
{
}

OutputStream::~OutputStream()
{
}

OutputStream& OutputStream::getEmbeddedStream() const
{
    return *m_embedded;
}

void OutputStream::write(void const* data, int size)
{
    getEmbeddedStream().write(data, size);
}

std::string OutputStream::toString() const
{
    return getEmbeddedStream().toString();
}
} // namespace io
