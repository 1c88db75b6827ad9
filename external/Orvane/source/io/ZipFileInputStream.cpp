#include <io/ZipFileInputStream.h>
#include <io/ZipFile7Zip.h>
#include <io/ZipFileInfoZip.h>
#include <lang/Exception.h>
#include <lang/throwError.h>

namespace io
{
ZipFileInputStream::ZipFileInputStream(InputStream& in, FileFormat format)
{
    if (format == FILEFORMAT_7Z)
        m_zip.reset(new ZipFile7Zip);
    else
        m_zip.reset(new ZipFileInfoZip);
    int result = m_zip->open(in);
    // An entry list cut short by a damaged directory is as unusable as a failed open.
    if (result == 0)
        result = m_zip->readHeader(m_names);
    if (result != 0)
    {
        m_zip.reset();
        lang::throwError(lang::Exception(lang::Format("Error opening 7zip file. Error {0}", result)));
    }
}

ZipFileInputStream::~ZipFileInputStream()
{
}

void ZipFileInputStream::checkIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_names.size()))
        lang::throwError(lang::Exception(
            lang::Format("Entry index out of bounds! (index: {0}, size: {1})", index, static_cast<int>(m_names.size()))));
}

std::string const& ZipFileInputStream::getEntryName(int index) const
{
    checkIndex(index);
    return m_names[static_cast<size_t>(index)];
}

lang::Ptr<ZipEntryInputStream> ZipFileInputStream::getEntryStream(int index)
{
    std::string const& name = getEntryName(index);
    std::vector<char> data;
    int const result = m_zip->extract(index, data);
    // An empty stream would pass for an empty entry, so a failure must not go unnoticed.
    if (result != 0)
        lang::throwError(lang::Exception(lang::Format("Error extracting {0}. Error {1}", name, result)));
    return new ZipEntryInputStream(name, data);
}
} // namespace io
