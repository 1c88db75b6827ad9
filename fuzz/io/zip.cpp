/*
 * Feeds the input to the shared archive reader as ZIP.
 */
#include "ReadArchive.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::readArchive(data, size, io::ZipFileInputStream::FILEFORMAT_ZIP);
    return 0;
}
