#ifndef IO_FILEINPUTSTREAM_H
#define IO_FILEINPUTSTREAM_H

#include <io/InputStream.h>

namespace io
{
/** Reads a file at a path that the caller gives, after normalising it with io::PathName. */
class FileInputStream : public InputStream
{
public:
    /** @exception IOException "Failed to open {0} with errno {1}" */
    explicit FileInputStream(std::string const& filename);
    ~FileInputStream() override;

    int read(void* data, int size) override;
    int skip(int n) override;
    int seek(int offset, SeekMode mode = SEEK_FROM_START) override;
    int available() const override;
    /** The normalised path. */
    std::string toString() const override;

private:
    class Impl;
    lang::Ptr<Impl> m_impl;
};
} // namespace io

#endif
