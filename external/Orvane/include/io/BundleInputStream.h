#ifndef IO_BUNDLEINPUTSTREAM_H
#define IO_BUNDLEINPUTSTREAM_H

#include <io/InputStream.h>

namespace io
{
/** Reads a file below the bundle root (the data shipped with the application). */
class BundleInputStream : public InputStream
{
public:
    /**
     * Every operation forwards to the file stream opened below the root.
     * @param name File name below the root; one leading '/' is ignored.
     * @exception IOException when the file cannot be opened or the name climbs above the root.
     */
    explicit BundleInputStream(std::string const& name);
};
} // namespace io

#endif
