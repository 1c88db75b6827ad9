/*
 * Serves one archive entry from its own copy of the data and remembers the entry's name.
 */
#include <io/ZipEntryInputStream.h>

namespace io
{
ZipEntryInputStream::ZipEntryInputStream(std::string const& name, std::vector<char> const& data)
    : ByteArrayInputStream(data.data(), static_cast<int>(data.size())), m_entryName(name)
{
}
} // namespace io
