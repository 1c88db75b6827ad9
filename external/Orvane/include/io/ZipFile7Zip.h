#ifndef IO_ZIPFILE7ZIP_H
#define IO_ZIPFILE7ZIP_H

#include <io/ZipFile.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace io
{
/**
 * 7z archive reader. Every header is read and checked by open(); the entries are the
 * files of the archive, directories left out. Extracting entries in ascending order decodes
 * each block once.
 */
class ZipFile7Zip : public ZipFile
{
public:
    /** Result codes. */
    enum
    {
        RESULT_OK = 0,
        ERROR_DATA = 1,
        ERROR_MEM = 2,
        ERROR_CRC = 3,
        ERROR_UNSUPPORTED = 4,
        ERROR_INPUT_EOF = 6,
        ERROR_READ = 8,
        ERROR_NO_ARCHIVE = 17,
    };

    ZipFile7Zip();
    ~ZipFile7Zip() override;

    int open(InputStream& in) override;
    int readHeader(std::vector<std::string>& names) override;
    int extract(int index, std::vector<char>& out) override;

private:
    class Impl;
    lang::Ptr<Impl> m_impl;

    ZipFile7Zip(ZipFile7Zip const&) = delete;
    ZipFile7Zip& operator=(ZipFile7Zip const&) = delete;
};
} // namespace io

#endif
