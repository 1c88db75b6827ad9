#ifndef IO_ZIPFILEINPUTSTREAM_H
#define IO_ZIPFILEINPUTSTREAM_H

#include <io/ZipEntryInputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <memory>
#include <string>
#include <vector>

namespace io
{
class InputStream;
class ZipFile;

/** Lists and extracts the entries of a 7z or zip archive held in a stream. */
class ZipFileInputStream : public lang::Object
{
public:
    /** The archive kind: 0 is 7z, any other value zip. */
    enum FileFormat : int
    {
        FILEFORMAT_7Z = 0,
        FILEFORMAT_ZIP = 1,
    };

    /**
     * Opens the archive and reads its entry names. The stream must be at its start and stay
     * alive as long as this object.
     * @exception lang::Exception "Error opening 7zip file. Error {0}" (for both kinds) with
     * the reader's result code.
     */
    ZipFileInputStream(InputStream& in, FileFormat format);
    ~ZipFileInputStream() override;

    /** The entry names; indices into it name the entries. */
    std::vector<std::string> const& entryNames() const { return m_names; }

    /** @exception lang::Exception "Entry index out of bounds! (index: {0}, size: {1})" */
    std::string const& getEntryName(int index) const;

    /**
     * The whole entry in memory.
     * @exception lang::Exception "Entry index out of bounds! (index: {0}, size: {1})", or
     * "Error extracting {0}. Error {1}" with the entry name and the reader's result code.
     */
    lang::Ptr<ZipEntryInputStream> getEntryStream(int index);

private:
    std::unique_ptr<ZipFile> m_zip;
    std::vector<std::string> m_names;

    void checkIndex(int index) const;
};
} // namespace io

#endif
