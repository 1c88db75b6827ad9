/*
 * Backs the readers' size checks: it measures what is left in a stream and rejects an image that
 * needs more bytes than that.
 */
#include "ImageSize.h"
#include <io/IOException.h>
#include <lang/throwError.h>
#include <algorithm>

namespace img
{
namespace detail
{
std::int64_t bytesLeft(io::InputStream const& in)
{
    // A negative count is treated as nothing left.
    return std::max(in.available(), 0);
}

void checkDataFits(io::InputStream const& in, std::int64_t width, std::int64_t height, std::int64_t needed,
                   std::int64_t left)
{
    // Needing exactly what is left passes.
    if (needed > left)
        lang::throwError(io::IOException(lang::Format("Image {0} claims {1}x{2} pixels, more than its remaining {3} "
                                                      "bytes can hold",
                                                      in.toString(), std::to_string(width), std::to_string(height),
                                                      std::to_string(left))));
}
} // namespace detail
} // namespace img
