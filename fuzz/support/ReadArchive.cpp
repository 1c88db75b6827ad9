/*
 * Opens the input as an archive and reads its entries by index from one shared stream. Each
 * extraction catches its own exceptions, so a broken entry does not keep the later ones from being
 * read.
 */
#include "ReadArchive.h"
#include <io/ByteArrayInputStream.h>
#include <io/readUpTo.h>
#include <lang/Exception.h>
#include <vector>

namespace fuzz
{
namespace
{
void extract(io::ZipFileInputStream& zip, int index)
{
    try
    {
        lang::Ptr<io::ZipEntryInputStream> entry = zip.getEntryStream(index);
        std::vector<char> bytes(static_cast<std::size_t>(entry->available()));
        io::readUpTo(*entry, bytes.data(), static_cast<int>(bytes.size()));
    }
    catch (lang::Exception const&)
    {
    }
}
} // namespace

void readArchive(std::uint8_t const* data, std::size_t size, io::ZipFileInputStream::FileFormat kind)
{
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    try
    {
        io::ZipFileInputStream zip(in, kind);
        int const entries = static_cast<int>(zip.entryNames().size());
        for (int i = 0; i < entries; ++i)
            extract(zip, i);
        // With several entries the loop ended on another one, so this read has to go back to entry
        // 0.
        if (entries > 1)
            extract(zip, 0);
    }
    catch (lang::Exception const&)
    {
    }
}
} // namespace fuzz
