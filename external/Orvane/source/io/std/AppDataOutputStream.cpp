#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <lang/throwError.h>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace io
{
namespace
{
std::string folderOf(std::string const& path)
{
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash ? slash : 1);
}

// The rename is durable only once the folder that holds the name is on the storage device too.
int syncFolder(std::string const& folder)
{
    int const fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int const err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
}
} // namespace

class AppDataOutputStream::Impl : public lang::Object
{
public:
    std::string m_path;
    std::string m_temp;
    FILE* m_fh;
    int m_writeError; // errno of a failed write, or 0
    int m_uncaught;   // exceptions in flight when the stream was made

    explicit Impl(std::string const& name)
        : m_path(detail::rootedPath(detail::appdataPath(), name)), m_fh(nullptr), m_writeError(0),
          m_uncaught(std::uncaught_exceptions())
    {
        // A name of its own beside the target: two streams for one file never share a temporary.
        std::string const pattern = m_path + ".tmp.XXXXXX";
        std::vector<char> temp(pattern.begin(), pattern.end());
        temp.push_back(0);
        int const fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            lang::throwError(IOException(lang::Format("Failed to open {0} for writing, with errno {1}", m_path, errno)));
        m_temp = temp.data();
        m_fh = ::fdopen(fd, "wb");
        if (!m_fh)
        {
            int const err = errno;
            ::close(fd);
            ::unlink(m_temp.c_str());
            lang::throwError(IOException(lang::Format("Failed to open {0} for writing, with errno {1}", m_path, err)));
        }
    }

    ~Impl() override
    {
        if (m_fh)
            discard();
    }

    bool isOpen() const { return m_fh != nullptr; }

    // Destroyed while more exceptions unwind than when it was made: whatever was written is
    // a part, and the old file stays.
    bool abandonedByException() const { return std::uncaught_exceptions() > m_uncaught; }

    void discard()
    {
        std::fclose(m_fh);
        m_fh = nullptr;
        ::unlink(m_temp.c_str());
    }

    // The target changes only when every byte reached the storage device.
    void commit()
    {
        FILE* fh = m_fh;
        m_fh = nullptr;
        char const* step = m_writeError ? "write" : nullptr;
        int err = m_writeError;
        auto fail = [&](char const* what) {
            if (!step)
            {
                step = what;
                err = errno;
            }
        };
        if (!step && std::fflush(fh) != 0)
            fail("flush");
        if (!step && ::fsync(fileno(fh)) != 0)
            fail("sync");
        if (std::fclose(fh) != 0)
            fail("close");
        if (!step && std::rename(m_temp.c_str(), m_path.c_str()) != 0)
            fail("rename");
        if (step)
        {
            ::unlink(m_temp.c_str());
            lang::throwError(IOException(lang::Format("Failed to save {0}: {1} failed with errno {2}", m_path, step, err)));
        }
        // The new contents are in place whatever happens now; only their durability is in doubt.
        if (int const folderErr = syncFolder(folderOf(m_path)))
            lang::Debug::printf("Saved %s, but syncing its folder failed with errno %d\n", m_path.c_str(), folderErr);
    }
};

AppDataOutputStream::AppDataOutputStream(std::string const& name)
    : OutputStream(lang::Ptr<OutputStream>()), m_impl(new Impl(name))
{
}

AppDataOutputStream::~AppDataOutputStream()
{
    Impl& impl = *m_impl;
    if (!impl.isOpen())
        return;
    if (impl.abandonedByException())
    {
        impl.discard();
        lang::Debug::printf("Not saving %s: an exception left it unfinished\n", impl.m_path.c_str());
        return;
    }
    try
    {
        impl.commit();
    }
    catch (lang::Throwable const& e)
    {
        lang::Debug::printf("%s\n", e.getMessage().format().c_str());
    }
}

void AppDataOutputStream::write(void const* data, int size)
{
    if (size <= 0)
        return;
    Impl& impl = *m_impl;
    if (!impl.m_fh)
        lang::throwError(IOException(lang::Format("Failed to write {1} bytes to {0}", impl.m_path, size)));
    if (std::fwrite(data, 1, static_cast<size_t>(size), impl.m_fh) != static_cast<size_t>(size))
    {
        impl.m_writeError = errno ? errno : EIO;
        lang::throwError(IOException(lang::Format("Failed to write {1} bytes to {0}", impl.m_path, size)));
    }
}

std::string AppDataOutputStream::toString() const
{
    return m_impl->m_path;
}

void AppDataOutputStream::close()
{
    if (m_impl->isOpen())
        m_impl->commit();
}
} // namespace io
