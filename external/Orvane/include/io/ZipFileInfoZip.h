#ifndef IO_ZIPFILEINFOZIP_H
#define IO_ZIPFILEINFOZIP_H

#include <io/ZipFile.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace io
{
/**
 * Zip archive reader. The entries are all records of the central directory, directories
 * included. Results are minizip's (negative on failure); open() gives 1 when the stream is
 * not a readable zip archive.
 */
class ZipFileInfoZip : public ZipFile
{
public:
    ZipFileInfoZip();
    ~ZipFileInfoZip() override;

    int open(InputStream& in) override;
    int readHeader(std::vector<std::string>& names) override;
    /**
     * Checks the entry's size and CRC; a failed stream read gives minizip's UNZ_ERRNO, an index
     * below 0 UNZ_PARAMERROR and one past the last entry UNZ_END_OF_LIST_OF_FILE.
     */
    int extract(int index, std::vector<char>& out) override;

private:
    class Impl;
    lang::Ptr<Impl> m_impl;

    ZipFileInfoZip(ZipFileInfoZip const&) = delete;
    ZipFileInfoZip& operator=(ZipFileInfoZip const&) = delete;
};
} // namespace io

#endif
