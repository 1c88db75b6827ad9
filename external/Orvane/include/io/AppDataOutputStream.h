#ifndef IO_APPDATAOUTPUTSTREAM_H
#define IO_APPDATAOUTPUTSTREAM_H

#include <io/OutputStream.h>

namespace io
{
/**
 * Writes a file below the app-data root through "<name>.tmp", which replaces the file only
 * when everything was written, flushed to storage and closed. A failed save leaves the
 * previous file as it was.
 */
class AppDataOutputStream : public OutputStream
{
public:
    /**
     * @param name File name below the root; one leading '/' is ignored.
     * @exception IOException "Failed to open {0} for writing, with errno {1}", or a name
     * that climbs above the root.
     */
    explicit AppDataOutputStream(std::string const& name);
    /** Commits as close() does; a failure is logged, and the old file stays. */
    ~AppDataOutputStream() override;

    /** @exception IOException "Failed to write {1} bytes to {0}" */
    void write(void const* data, int size) override;
    /** The target path (without ".tmp"). */
    std::string toString() const override;

    /**
     * Flushes, syncs and closes the temporary file and renames it over the target.
     * @exception IOException when any step fails; the temporary file is then removed.
     */
    void close();

private:
    class Impl;
    lang::Ptr<Impl> m_impl;
};
} // namespace io

#endif
