#ifndef IO_FILEDESCRIPTOR_H
#define IO_FILEDESCRIPTOR_H

#include <string>

namespace io
{
/** Where a bundled file lies: a byte range of a containing file. */
class FileDescriptor
{
public:
    std::string file;
    int offset;
    int size;

    FileDescriptor() : offset(0), size(0) {}
    FileDescriptor(std::string const& f, int off, int sz) : file(f), offset(off), size(sz) {}
};
} // namespace io

#endif
