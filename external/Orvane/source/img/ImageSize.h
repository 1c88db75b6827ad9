#ifndef IMG_IMAGESIZE_H
#define IMG_IMAGESIZE_H

#include <io/InputStream.h>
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

/**
 * The bytes from the stream's position to its end, which any pixel data must come from. A
 * header's size is checked against it before anyone allocates for the size.
 */
std::int64_t bytesLeft(io::InputStream const& in);

/**
 * Throws io::IOException "Image {0} claims {1}x{2} pixels, more than its remaining {3} bytes
 * can hold" when the image needs at least needed bytes of data and fewer than that are left.
 */
void checkDataFits(io::InputStream const& in, std::int64_t width, std::int64_t height, std::int64_t needed,
                   std::int64_t left);
} // namespace detail
} // namespace img

#endif
