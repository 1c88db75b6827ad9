/*
 * Writes a file through a C FILE handle, emptying an existing file as soon as it is opened. The C
 * library buffers the bytes, so a failure to store them may show only when the handle is closed:
 * close() throws for it, while the destructor can only log it. A null handle marks a closed
 * stream, on which write throws and a further close does nothing.
 */
#include <io/FileOutputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include "ShortPath.h"
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace io
{
class FileOutputStream::Impl : public lang::Object
{
public:
    FILE* m_fh;
    std::string m_path;

    explicit Impl(std::string const& filename) : m_fh(nullptr), m_path(PathName(filename).toString())
    {
        m_fh = std::fopen(m_path.c_str(), "wb");
        if (!m_fh)
            lang::throwError(IOException(
                lang::Format("Failed to open {0} for writing with errno {1}", detail::shortPath(m_path), errno)));
    }

    ~Impl() override
    {
        // A destructor cannot throw: a failed final flush is at least logged.
        if (m_fh && std::fclose(m_fh) != 0)
            lang::Debug::printf("Failed to close %s: %s\n", m_path.c_str(), std::strerror(errno));
    }
};

FileOutputStream::FileOutputStream(std::string const& filename)
    : OutputStream(lang::Ptr<OutputStream>()), m_impl(new Impl(filename))
{
}

FileOutputStream::~FileOutputStream()
{
}

void FileOutputStream::write(void const* data, int size)
{
    if (size <= 0)
        return;
    if (!m_impl->m_fh || std::fwrite(data, 1, static_cast<size_t>(size), m_impl->m_fh) != static_cast<size_t>(size))
        lang::throwError(IOException(lang::Format("Failed to write {0} bytes to {1}", size, m_impl->m_path)));
}

void FileOutputStream::close()
{
    FILE* const fh = m_impl->m_fh;
    if (!fh)
        return;
    // Cleared before fclose, which ends the handle even when it fails; otherwise the destructor
    // would close it a second time.
    m_impl->m_fh = nullptr;
    if (std::fclose(fh) != 0)
        lang::throwError(IOException(
            lang::Format("Failed to close {0} with errno {1}", detail::shortPath(m_impl->m_path), errno)));
}

std::string FileOutputStream::toString() const
{
    return m_impl->m_path;
}
} // namespace io
