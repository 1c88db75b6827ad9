// Every chunk gets a correct CRC before the reader sees it, so that mutations reach libpng's
// parsing and the engine's use of it instead of stopping at the checksum.
#include "ReadImage.h"
#include <vector>
#include <zlib.h>

namespace
{
std::uint32_t bigEndian(std::uint8_t const* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void repairCrcs(std::vector<std::uint8_t>& png)
{
    std::size_t at = 8;
    while (at + 12 <= png.size())
    {
        std::uint32_t const length = bigEndian(&png[at]);
        if (length > png.size() - at - 12)
            return;
        std::size_t const crcAt = at + 8 + length;
        uLong const crc = crc32(0, &png[at + 4], static_cast<uInt>(length + 4));
        for (int i = 0; i < 4; ++i)
            png[crcAt + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
        at = crcAt + 4;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::vector<std::uint8_t> png(data, data + size);
    repairCrcs(png);
    fuzz::readImage(png.data(), png.size(), io::FILEFORMAT_PNG);
    return 0;
}
