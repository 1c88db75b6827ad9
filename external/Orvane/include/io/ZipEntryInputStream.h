#ifndef IO_ZIPENTRYINPUTSTREAM_H
#define IO_ZIPENTRYINPUTSTREAM_H

#include <io/ByteArrayInputStream.h>
#include <vector>

namespace io
{
/** One extracted archive entry in memory. */
class ZipEntryInputStream : public ByteArrayInputStream
{
public:
    ZipEntryInputStream(std::string const& name, std::vector<char> const& data);

    /** The entry's name in the archive. */
    std::string const& name() const { return m_entryName; }

private:
    std::string m_entryName;
};
} // namespace io

#endif
