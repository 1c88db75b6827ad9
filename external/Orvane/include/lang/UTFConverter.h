#ifndef LANG_UTFCONVERTER_H
#define LANG_UTFCONVERTER_H

#include <lang/Converter.h>
#include <cstdint>

namespace lang
{
/** ASCII, UTF-8, UTF-16 and UTF-32 in native (little-endian), big- or little-endian order. */
class UTFConverter : public Converter
{
public:
    enum EncodingType : int32_t
    {
        ENCODING_ASCII = 1,
        ENCODING_UTF8 = 2,
        /** Native order; stored as ENCODING_UTF16LE. */
        ENCODING_UTF16 = 3,
        ENCODING_UTF16BE = 4,
        ENCODING_UTF16LE = 5,
        /** Native order; stored as ENCODING_UTF32LE. */
        ENCODING_UTF32 = 6,
        ENCODING_UTF32BE = 7,
        ENCODING_UTF32LE = 8,
    };

    /** Any other value makes both operations fail. */
    explicit UTFConverter(EncodingType type);

    int decode(void const* src, void const* srcEnd, int* srcBytes, int* codePoint) const override;
    int encode(void* dst, void* dstEnd, int* dstBytes, int codePoint) const override;

    EncodingType type() const { return m_type; }

private:
    EncodingType m_type;
};
} // namespace lang

#endif
