// The start header's CRC and that of the header it points to are made correct before the
// archive is opened, so that mutations reach the header parsing and the decoders instead of
// stopping at the checksums.
#include "ReadArchive.h"
#include <vector>
#include <zlib.h>

namespace
{
std::uint64_t littleEndian(std::uint8_t const* p, int bytes)
{
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

void putCrc(std::uint8_t* at, std::uint8_t const* data, std::size_t size)
{
    uLong const crc = crc32(0, data, static_cast<uInt>(size));
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

void repairCrcs(std::vector<std::uint8_t>& archive)
{
    std::size_t const START = 32;
    if (archive.size() < START)
        return;
    std::uint64_t const offset = littleEndian(&archive[12], 8);
    std::uint64_t const size = littleEndian(&archive[20], 8);
    std::uint64_t const room = archive.size() - START;
    if (offset <= room && size <= room - offset)
        putCrc(&archive[28], &archive[START + offset], static_cast<std::size_t>(size));
    putCrc(&archive[8], &archive[12], 20);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> archive(data, data + size);
    repairCrcs(archive);
    fuzz::readArchive(archive.data(), archive.size(), io::ZipFileInputStream::FILEFORMAT_7Z);
    return 0;
}
