#ifndef IO_FILEOUTPUTSTREAM_H
#define IO_FILEOUTPUTSTREAM_H

#include <io/OutputStream.h>

namespace io
{
/** Creates or truncates a file at a path that the caller gives. */
class FileOutputStream : public OutputStream
{
public:
    /** @exception IOException "Failed to open {0} for writing with errno {1}" */
    explicit FileOutputStream(std::string const& filename);
    ~FileOutputStream() override;

    /** @exception IOException "Failed to write {0} bytes to {1}" on any short write, or once closed. */
    void write(void const* data, int size) override;
    /**
     * Writes out what is still buffered and closes the file, so that a full disk is reported to
     * the writer; a second call does nothing. Without it the destructor closes and only logs.
     * @exception IOException "Failed to close {0} with errno {1}"
     */
    void close();
    std::string toString() const override;

private:
    class Impl;
    lang::Ptr<Impl> m_impl;
};
} // namespace io

#endif
