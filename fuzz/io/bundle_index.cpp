/*
 * Parses the input as a bundle index under a fixed name; a lang::Exception is a refusal, not a
 * finding.
 */
#include <io/ByteArrayInputStream.h>
#include <io/FileBundle.h>
#include <lang/Exception.h>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    io::ByteArrayInputStream in(data, static_cast<int>(size));
    io::FileBundle bundle;
    try
    {
        bundle.parseIndex(in, "data_iphone");
    }
    catch (lang::Exception const&)
    {
    }
    return 0;
}
