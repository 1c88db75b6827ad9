#ifndef LANG_CONVERTER_H
#define LANG_CONVERTER_H

#include <lang/Object.h>

namespace lang
{
/** A text codec that works one code point at a time. */
class Converter : public Object
{
public:
    /**
     * Decodes one code point from the bytes [src, srcEnd).
     * @param srcBytes Receives the bytes used (also when decoding fails).
     * @return Non-zero when a code point was decoded.
     */
    virtual int decode(void const* src, void const* srcEnd, int* srcBytes, int* codePoint) const = 0;
    /**
     * Encodes one code point into the room [dst, dstEnd).
     * @param dstBytes Receives the bytes written (0 when encoding fails).
     * @return Non-zero when the code point was encoded.
     */
    virtual int encode(void* dst, void* dstEnd, int* dstBytes, int codePoint) const = 0;
};
} // namespace lang

#endif
