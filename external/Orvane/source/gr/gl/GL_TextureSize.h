#ifndef GR_GL_GL_TEXTURESIZE_H
#define GR_GL_GL_TEXTURESIZE_H

#include <gr/gl/GL_Api.h>
#include <algorithm>

namespace gr
{
namespace ORVANE_GL_NAMESPACE
{
/** 0 is not a power of two. */
inline bool isPowerOfTwo(int x)
{
    return x > 0 && (x & (x - 1)) == 0;
}

inline int roundUpToPowerOfTwo(int size)
{
    int rounded = 1;
    while (rounded < size)
        rounded <<= 1;
    return rounded;
}

/** The levels below the base level of a full mip chain of a width by height texture. */
inline int fullMipCount(int width, int height)
{
    int count = 0;
    for (int size = std::max(width, height); size > 1; size >>= 1)
        ++count;
    return count;
}
} // namespace ORVANE_GL_NAMESPACE
} // namespace gr

#endif
