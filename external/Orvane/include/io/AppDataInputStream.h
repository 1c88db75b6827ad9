#ifndef IO_APPDATAINPUTSTREAM_H
#define IO_APPDATAINPUTSTREAM_H

#include <io/InputStream.h>

namespace io
{
/** Reads a file below the app-data root (the user's saved files). */
class AppDataInputStream : public InputStream
{
public:
    /**
     * Every operation forwards to the file stream opened below the root.
     * @param name File name below the root; one leading '/' is ignored.
     * @exception IOException when the file cannot be opened or the name climbs above the root.
     */
    explicit AppDataInputStream(std::string const& name);
};
} // namespace io

#endif
