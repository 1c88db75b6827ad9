#ifndef IMG_IMAGESIZE_H
#define IMG_IMAGESIZE_H

#include <lang/Format.h>
#include <cstdint>
#include <string>

namespace img
{
namespace detail
{
/** The largest width or height that a reader accepts from a file. */
int const MAX_IMAGE_SIDE = 16384;

/** True for sizes of 1 to MAX_IMAGE_SIDE pixels each way. */
inline bool validImageSize(std::int64_t width, std::int64_t height)
{
    return width >= 1 && height >= 1 && width <= MAX_IMAGE_SIDE && height <= MAX_IMAGE_SIDE;
}

/** "Invalid image size ({1}x{2}) in {0}". */
inline lang::Format invalidImageSize(std::string const& name, std::int64_t width, std::int64_t height)
{
    // Sizes as text: a number argument would print large ones in exponent form.
    return lang::Format("Invalid image size ({1}x{2}) in {0}", name, std::to_string(width), std::to_string(height));
}
} // namespace detail
} // namespace img

#endif
