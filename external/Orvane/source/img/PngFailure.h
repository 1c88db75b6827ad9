#ifndef IMG_PNGFAILURE_H
#define IMG_PNGFAILURE_H

#include <png.h>
#include <exception>
#include <string>

namespace img
{
namespace detail
{
/**
 * What a libpng error leaves for the engine to throw once libpng's frames are left: the
 * library's message, or the exception a stream callback caught. It is libpng's error
 * pointer for pngError.
 */
struct PngFailure
{
    char message[256];
    std::exception_ptr pending;

    PngFailure() { message[0] = 0; }

    /** Rethrows the stream's exception, else io::IOException "PNG {0} {1} failed: {2}". */
    [[noreturn]] void raise(std::string const& stream, char const* doing) const;
};

/** libpng's error handler: keeps the message and jumps back to the protected call. */
[[noreturn]] void pngError(png_structp png, png_const_charp message);
/** libpng's warning handler: warnings are ignored. */
void pngWarning(png_structp png, png_const_charp message);
} // namespace detail
} // namespace img

#endif
