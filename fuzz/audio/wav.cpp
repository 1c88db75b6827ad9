/*
 * Feeds the input to the shared sound reader as WAV.
 */
#include "ReadSound.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz::readSound(data, size, io::FILEFORMAT_WAV);
    return 0;
}
