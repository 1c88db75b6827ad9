#ifndef IO_APPDATAOUTPUTSTREAM_H
#define IO_APPDATAOUTPUTSTREAM_H

#include <io/OutputStream.h>

namespace io
{
/**
 * Writes a file below the app-data root through a temporary file of its own beside it
 * ("<name>.tmp.XXXXXX"), which replaces the file only when everything was written, flushed to
 * storage and closed; the folder is then synced, so the new file survives a power cut. A
 * failed or abandoned save leaves the previous file as it was.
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
    /**
     * Commits as close() does; a failure is logged, and the old file stays. Destroyed without
     * close() while an exception unwinds (one that was not yet in flight when the stream was
     * made), the stream was left half way: it discards what it wrote, logs that, and the old
     * file stays.
     */
    ~AppDataOutputStream() override;

    /** @exception IOException "Failed to write {1} bytes to {0}" */
    void write(void const* data, int size) override;
    /** The target path (not the temporary file's). */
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
