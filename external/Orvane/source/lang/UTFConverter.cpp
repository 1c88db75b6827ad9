/*
 * Converts single code points to and from their bytes in ASCII, UTF-8, UTF-16 or UTF-32. The
 * constructor settles the byte order, and decode and encode then choose the codec by type. Each
 * codec returns 1 for success and 0 for failure, and its out parameter counts bytes, not units. A
 * failed encode writes nothing and reports 0 bytes, but a failed decode may report a nonzero
 * count, so callers must go by the result.
 */
#include <lang/UTFConverter.h>
#include <cstdint>

namespace lang
{
namespace
{
typedef unsigned char byte;

// Bytes between two pointers; a reversed range holds nothing.
int room(void const* begin, void const* end)
{
    intptr_t const n = static_cast<byte const*>(end) - static_cast<byte const*>(begin);
    if (n <= 0)
        return 0;
    return n > INT32_MAX ? INT32_MAX : static_cast<int>(n);
}

// Built from single bytes, so the address needs no alignment and the processor's byte order plays
// no part.
unsigned read16(byte const* s, bool big)
{
    return big ? (unsigned(s[0]) << 8 | s[1]) : (unsigned(s[1]) << 8 | s[0]);
}

void write16(byte* d, unsigned v, bool big)
{
    d[big ? 0 : 1] = static_cast<byte>(v >> 8);
    d[big ? 1 : 0] = static_cast<byte>(v);
}

int decodeUTF8(byte const* s, int n, int* used, int* cp)
{
    *used = 0;
    if (n == 0)
        return 0;
    *used = 1;
    byte const first = s[0];
    if (first < 0x80)
    {
        *cp = first;
        return 1;
    }
    // k counts the set bits that follow the top bit, which is the number of continuation bytes:
    // 0xE2 is 1110 0010, so k is 2.
    int k = 0;
    while (k < 4 && (first & (0x40 >> k)))
        ++k;
    // k is 0 for a continuation byte with no lead and 4 for 0xF8 and above. A sequence cut off by
    // the end of the input fails here too.
    if (k == 0 || k > 3 || n < k + 1)
        return 0;
    // The lead byte keeps 6 - k payload bits; continuation bytes are taken as they are.
    int value = first & (0x3F >> k);
    // Each round makes room for six more bits: E2 82 AC starts with 2, grows to 0x82 and ends as
    // 0x20AC.
    for (int i = 1; i <= k; ++i)
        value = value << 6 | (s[i] & 0x3F);
    *cp = value;
    *used = k + 1;
    return 1;
}

int encodeUTF8(byte* d, int n, int* written, int cp)
{
    *written = 0;
    // Four bytes carry 3 + 18 = 21 payload bits, so 0x1FFFFF is the largest value that fits.
    if (cp < 0 || cp >= 0x200000)
        return 0;
    int const bytes = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    if (n < bytes)
        return 0;
    // Indexed by the sequence length; the first two entries are fillers, as one-byte forms have no
    // lead marker.
    static byte const lead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    if (bytes == 1)
    {
        d[0] = static_cast<byte>(cp);
    }
    else
    {
        // The lead takes the top bits, and the loop takes six at a time from there down: 0x20AC
        // becomes 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, or E2 82 AC.
        d[0] = static_cast<byte>(lead[bytes] | cp >> (6 * (bytes - 1)));
        for (int i = 1; i < bytes; ++i)
            d[i] = static_cast<byte>(0x80 | (cp >> (6 * (bytes - 1 - i)) & 0x3F));
    }
    *written = bytes;
    return 1;
}

int decodeUTF16(byte const* s, int n, int* used, int* cp, bool big)
{
    *used = 0;
    if (n < 2)
        return 0;
    *used = 2;
    unsigned const unit = read16(s, big);
    // Only a high surrogate, 0xD800 to 0xDBFF, starts a pair; other units are returned as they
    // are, low surrogates included.
    if ((unit & 0xFC00) != 0xD800)
    {
        *cp = static_cast<int>(unit);
        return 1;
    }
    if (n < 4)
        return 0;
    // D83D DE00 gives 0x3D * 1024 + 0x200 + 0x10000, which is 0x1F600.
    unsigned const second = read16(s + 2, big);
    *cp = static_cast<int>((unit - 0xD800) * 1024 + second - 0xDC00 + 0x10000);
    *used = 4;
    return 1;
}

int encodeUTF16(byte* d, int n, int* written, int cp, bool big)
{
    *written = 0;
    // Above 0x10FFFF no surrogate pair exists: the code point cannot be encoded.
    if (cp < 0 || cp > 0x10FFFF)
        return 0;
    if (cp < 0x10000)
    {
        if (n < 2)
            return 0;
        write16(d, static_cast<unsigned>(cp), big);
        *written = 2;
        return 1;
    }
    if (n < 4)
        return 0;
    // Without 0x10000, 20 bits remain, ten for each surrogate: 0x1F600 leaves 0xF600, which splits
    // into 0x3D and 0x200 and gives D83D DE00.
    unsigned const v = static_cast<unsigned>(cp) - 0x10000;
    write16(d, 0xD800 + (v >> 10), big);
    write16(d + 2, 0xDC00 | (v & 0x3FF), big);
    *written = 4;
    return 1;
}

int decodeUTF32(byte const* s, int n, int* used, int* cp, bool big)
{
    *used = 0;
    if (n < 4)
        return 0;
    uint32_t const v = big ? (uint32_t(s[0]) << 24 | uint32_t(s[1]) << 16 | uint32_t(s[2]) << 8 | s[3])
                           : (uint32_t(s[3]) << 24 | uint32_t(s[2]) << 16 | uint32_t(s[1]) << 8 | s[0]);
    *cp = static_cast<int>(v);
    *used = 4;
    return 1;
}

int encodeUTF32(byte* d, int n, int* written, int cp, bool big)
{
    *written = 0;
    if (n < 4)
        return 0;
    uint32_t const v = static_cast<uint32_t>(cp);
    // i runs from the most significant byte down, with shifts of 24, 16, 8 and 0; the byte order
    // only changes where each byte lands.
    for (int i = 0; i < 4; ++i)
        d[big ? i : 3 - i] = static_cast<byte>(v >> (24 - 8 * i));
    *written = 4;
    return 1;
}
} // namespace

UTFConverter::UTFConverter(EncodingType type) : m_type(type)
{
    // The target processors are little-endian.
    if (m_type == ENCODING_UTF16)
        m_type = ENCODING_UTF16LE;
    else if (m_type == ENCODING_UTF32)
        m_type = ENCODING_UTF32LE;
}

int UTFConverter::decode(void const* src, void const* srcEnd, int* srcBytes, int* codePoint) const
{
    byte const* s = static_cast<byte const*>(src);
    // An empty or reversed range counts as 0 bytes, so the codecs fail without reading from it.
    int const n = room(src, srcEnd);
    *srcBytes = 0;
    switch (m_type)
    {
    case ENCODING_ASCII:
        if (n == 0)
            return 0;
        *codePoint = s[0];
        *srcBytes = 1;
        return 1;
    case ENCODING_UTF8:
        return decodeUTF8(s, n, srcBytes, codePoint);
    case ENCODING_UTF16BE:
    case ENCODING_UTF16LE:
        // The constructor has replaced the plain UTF-16 type, so whatever is not big-endian here
        // is little-endian.
        return decodeUTF16(s, n, srcBytes, codePoint, m_type == ENCODING_UTF16BE);
    case ENCODING_UTF32BE:
    case ENCODING_UTF32LE:
        return decodeUTF32(s, n, srcBytes, codePoint, m_type == ENCODING_UTF32BE);
    default:
        return 0;
    }
}

int UTFConverter::encode(void* dst, void* dstEnd, int* dstBytes, int codePoint) const
{
    byte* d = static_cast<byte*>(dst);
    int const n = room(dst, dstEnd);
    *dstBytes = 0;
    switch (m_type)
    {
    case ENCODING_ASCII:
        if (n == 0 || codePoint < 0 || codePoint >= 128)
            return 0;
        d[0] = static_cast<byte>(codePoint);
        *dstBytes = 1;
        return 1;
    case ENCODING_UTF8:
        return encodeUTF8(d, n, dstBytes, codePoint);
    case ENCODING_UTF16BE:
    case ENCODING_UTF16LE:
        return encodeUTF16(d, n, dstBytes, codePoint, m_type == ENCODING_UTF16BE);
    case ENCODING_UTF32BE:
    case ENCODING_UTF32LE:
        return encodeUTF32(d, n, dstBytes, codePoint, m_type == ENCODING_UTF32BE);
    default:
        return 0;
    }
}
} // namespace lang
