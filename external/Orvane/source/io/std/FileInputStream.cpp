/*
 * Reads a file through a C FILE handle that the Impl owns until it is destroyed. A failed open
 * throws from the constructor, so the methods use the handle without checking it. Reading,
 * skipping and seeking all move the same file position. Failures throw IOException, except in
 * seek, which reports them by its return value.
 */
#include <io/FileInputStream.h>
#include <io/IOException.h>
#include <io/PathName.h>
#include <lang/throwError.h>
#include "ShortPath.h"
#include <cerrno>
#include <climits>
#include <cstdio>
#include <sys/stat.h>

namespace io
{
class FileInputStream::Impl : public lang::Object
{
public:
    FILE* m_fh;
    std::string m_path;

    explicit Impl(std::string const& filename) : m_fh(nullptr), m_path(PathName(filename).toString())
    {
        m_fh = std::fopen(m_path.c_str(), "rb");
        if (!m_fh)
            fail(errno);
        // A folder opens here, then reads as an error and seeks to a made-up size.
        struct stat info;
        if (::fstat(fileno(m_fh), &info) == 0 && S_ISDIR(info.st_mode))
        {
            // A constructor that throws never runs its own destructor, so the handle is closed by
            // hand before fail throws.
            std::fclose(m_fh);
            m_fh = nullptr;
            fail(EISDIR);
        }
    }

    [[noreturn]] void fail(int err) const
    {
        lang::throwError(IOException(lang::Format("Failed to open {0} with errno {1}", detail::shortPath(m_path), err)));
    }

    ~Impl() override
    {
        if (m_fh)
            std::fclose(m_fh);
    }
};

FileInputStream::FileInputStream(std::string const& filename)
    : InputStream(lang::Ptr<InputStream>()), m_impl(new Impl(filename))
{
}

FileInputStream::~FileInputStream()
{
}

int FileInputStream::read(void* data, int size)
{
    if (size <= 0)
        return 0;
    size_t const n = std::fread(data, 1, static_cast<size_t>(size), m_impl->m_fh);
    // A short count alone means the end of the file and is returned as it is; only the error flag
    // makes it a failure.
    if (n < static_cast<size_t>(size) && std::ferror(m_impl->m_fh))
        lang::throwError(IOException(lang::Format("Failed to read {0} bytes from {1}", size, m_impl->m_path)));
    return static_cast<int>(n);
}

int FileInputStream::skip(int n)
{
    // fseek accepts a position past the end of a file, so n is returned even when fewer bytes were
    // left.
    if (std::fseek(m_impl->m_fh, n, SEEK_CUR) != 0)
        lang::throwError(IOException(lang::Format("Failed to skip {0} bytes from {1}", n, m_impl->m_path)));
    return n;
}

int FileInputStream::seek(int offset, SeekMode mode)
{
    return std::fseek(m_impl->m_fh, offset, static_cast<int>(mode)) == 0 ? 1 : 0;
}

int FileInputStream::available() const
{
    FILE* fh = m_impl->m_fh;
    // Measures by seeking to the end and back, which leaves the position where it was: at 30 in a
    // file of 100 bytes, the result is 70.
    long const pos = std::ftell(fh);
    bool ok = pos >= 0 && std::fseek(fh, 0, SEEK_END) == 0;
    long const end = ok ? std::ftell(fh) : -1;
    ok = ok && end >= 0 && std::fseek(fh, pos, SEEK_SET) == 0;
    if (!ok || std::ferror(fh))
        lang::throwError(IOException(lang::Format("Failed to seek {0}", m_impl->m_path)));
    long const left = end - pos;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left < 0 ? 0 : left);
}

std::string FileInputStream::toString() const
{
    return m_impl->m_path;
}
} // namespace io
