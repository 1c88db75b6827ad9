#ifndef IO_IOEXCEPTION_H
#define IO_IOEXCEPTION_H

#include <lang/Exception.h>

namespace io
{
/** Failed open, read, skip, seek or write, or bad stream data. */
class IOException : public lang::Exception
{
public:
    IOException() {}
    explicit IOException(lang::Format const& msg) : lang::Exception(msg) {}
};
} // namespace io

#endif
