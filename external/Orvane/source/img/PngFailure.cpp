/*
 * Carries a libpng failure across the jump: pngError stores the text and jumps, and raise throws
 * later, preferring a stream's own exception.
 */
#include "PngFailure.h"
#include <io/IOException.h>
#include <lang/throwError.h>
#include <cstdio>

namespace img
{
namespace detail
{
void PngFailure::raise(std::string const& stream, char const* doing) const
{
    if (pending)
        std::rethrow_exception(pending);
    lang::throwError(io::IOException(lang::Format("PNG {0} {1} failed: {2}", stream, doing, message)));
}

void pngError(png_structp png, png_const_charp message)
{
    PngFailure* f = static_cast<PngFailure*>(png_get_error_ptr(png));
    // The text is copied because it may lie in a frame that the jump discards; longer messages are
    // cut to 255 characters.
    std::snprintf(f->message, sizeof(f->message), "%s", message ? message : "");
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp)
{
}
} // namespace detail
} // namespace img
