#ifndef IO_FILEBUNDLE_H
#define IO_FILEBUNDLE_H

#include <io/FileDescriptor.h>
#include <lang/Object.h>
#include <map>
#include <string>

namespace io
{
class InputStream;

/** The bundle index: where each bundled file lies. */
class FileBundle : public lang::Object
{
public:
    FileBundle();

    /**
     * Reads records of "containing file,file name,offset,size" separated by commas and
     * newlines; both names are joined with baseDir. A later record of a name replaces the
     * earlier one.
     * @exception DataCorruptedException "FileBundle corrupted" for an empty index, a record
     * cut short, or an offset or size outside 0 to 2^31-1.
     */
    void parseIndex(InputStream& in, std::string const& baseDir);

    void addFile(std::string const& name, std::string const& file, int offset, int size);

    std::map<std::string, FileDescriptor> const& files() const { return m_files; }

private:
    std::map<std::string, FileDescriptor> m_files;
};
} // namespace io

#endif
