#ifndef IO_DATACORRUPTEDEXCEPTION_H
#define IO_DATACORRUPTEDEXCEPTION_H

#include <io/IOException.h>

namespace io
{
/** Malformed data in an otherwise readable stream. */
class DataCorruptedException : public IOException
{
public:
    DataCorruptedException() {}
    explicit DataCorruptedException(lang::Format const& msg) : IOException(msg) {}
};
} // namespace io

#endif
