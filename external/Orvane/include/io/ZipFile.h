#ifndef IO_ZIPFILE_H
#define IO_ZIPFILE_H

#include <string>
#include <vector>

namespace io
{
class InputStream;

/** An archive reader over a stream that the caller keeps alive. */
class ZipFile
{
public:
    virtual ~ZipFile() {}

    /** Opens the archive, which spans the stream from its start. 0 on success. */
    virtual int open(InputStream& in) = 0;
    /** Appends the entry names in archive order. 0 on success. */
    virtual int readHeader(std::vector<std::string>& names) = 0;
    /** The whole entry. 0 on success; out is then empty on failure. */
    virtual int extract(int index, std::vector<char>& out) = 0;
};
} // namespace io

#endif
