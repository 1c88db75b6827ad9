#include "ReadImage.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::readImage(data, size, io::FILEFORMAT_PNG);
    return 0;
}
