#include <io/AppDataOutputStream.h>
#include <io/IOException.h>
#include <io/detail/Roots.h>
#include <lang/Debug.h>
#include <lang/throwError.h>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace io
{
class AppDataOutputStream::Impl : public lang::Object
{
public:
    std::string m_path;
    std::string m_temp;
    FILE* m_fh;
    int m_writeError; // errno of a failed write, or 0

    explicit Impl(std::string const& name)
        : m_path(detail::rootedPath(detail::appdataPath(), name)), m_temp(m_path + ".tmp"), m_fh(nullptr),
          m_writeError(0)
    {
        m_fh = std::fopen(m_temp.c_str(), "wb");
        if (!m_fh)
            lang::throwError(IOException(lang::Format("Failed to open {0} for writing, with errno {1}", m_path, errno)));
    }

    ~Impl() override
    {
        if (!m_fh)
            return;
        try
        {
            commit();
        }
        catch (lang::Throwable const& e)
        {
            lang::Debug::printf("%s\n", e.getMessage().format().c_str());
        }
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
        if (!step)
            return;
        std::remove(m_temp.c_str());
        lang::throwError(IOException(lang::Format("Failed to save {0}: {1} failed with errno {2}", m_path, step, err)));
    }
};

AppDataOutputStream::AppDataOutputStream(std::string const& name)
    : OutputStream(lang::Ptr<OutputStream>()), m_impl(new Impl(name))
{
}

AppDataOutputStream::~AppDataOutputStream()
{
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
    if (m_impl->m_fh)
        m_impl->commit();
}
} // namespace io
