/*
 * Decodes big-endian numbers and strings from a stream it refers to but does not own, so that
 * stream must outlive it. The multi-byte readers go through readFully, which throws IOException
 * when bytes are missing, so no value is built from partial input.
 */
#include <io/DataInputStream.h>
#include <io/IOException.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <cstdint>
#include <cstring>

namespace io
{
DataInputStream::DataInputStream(InputStream& in) : InputStream(in)
{
}

int DataInputStream::read(void* data, int size)
{
    return InputStream::read(data, size);
}

int DataInputStream::skip(int n)
{
    return InputStream::skip(n);
}

void DataInputStream::readFully(void* data, int size)
{
    ORV_ASSERT(size >= 0);
    if (size == 0)
        return;
    // A single read has to deliver everything; a smaller count is taken as the end of the file.
    if (read(data, size) != size)
        lang::throwError(IOException(lang::Format("Unexpected end of file in {0}.", toString())));
}

bool DataInputStream::readBoolean()
{
    return readByte() != 0;
}

int DataInputStream::readByte()
{
    unsigned char b = 0;
    readFully(&b, 1);
    return b;
}

int DataInputStream::readChar()
{
    // The byte is sign-extended: 0xFF gives -1, where readByte gives 255.
    return static_cast<signed char>(readByte());
}

std::string DataInputStream::readChars(int n)
{
    std::string out;
    char piece[249];
    while (n > 0)
    {
        int const count = n < static_cast<int>(sizeof(piece)) ? n : static_cast<int>(sizeof(piece));
        for (int i = 0; i < count; ++i)
            piece[i] = static_cast<char>(readChar());
        // The whole piece has been consumed from the stream, but only the bytes before its first
        // zero are kept.
        out.append(piece, strnlen(piece, static_cast<size_t>(count)));
        n -= count;
    }
    return out;
}

double DataInputStream::readDouble()
{
    unsigned char b[8];
    readFully(b, 8);
    uint64_t bits = 0;
    for (unsigned char c : b)
        bits = bits << 8 | c;
    double value;
    // The bits are copied with memcpy because reading them through a cast pointer would break the
    // aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

float DataInputStream::readFloat()
{
    uint32_t const bits = static_cast<uint32_t>(readInt());
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

int DataInputStream::readInt()
{
    unsigned char b[4];
    readFully(b, 4);
    // The first byte is the highest: 00 00 01 02 gives 258. The unsigned casts keep a first byte
    // of 0x80 or more from overflowing an int.
    return static_cast<int32_t>(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
}

int DataInputStream::readShort()
{
    unsigned char b[2];
    readFully(b, 2);
    // The cast to 16 bits restores the sign: FF FE gives -2.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] << 8 | b[1]));
}

int DataInputStream::readLength()
{
    // The length is a signed 16-bit field, so a string has at most 32767 bytes and a set top bit
    // is an error.
    int const n = readShort();
    if (n < 0)
        lang::throwError(IOException(lang::Format("Invalid UTF-8 data in {0}.", toString())));
    return n;
}

std::string DataInputStream::readUTF()
{
    int const n = readLength();
    if (n == 0)
        return std::string();
    m_buffer.resize(static_cast<size_t>(n));
    readFully(m_buffer.data(), n);
    return std::string(m_buffer.data(), static_cast<size_t>(n));
}

void DataInputStream::readUTF(char* buf, int size)
{
    int const n = readLength();
    // One byte is needed for the closing zero: a buffer of 16 takes at most 15 bytes of text.
    if (n >= size)
        lang::throwError(IOException(lang::Format("Too small buffer ({0}) for UTF-8 data in {1}.", size, toString())));
    readFully(buf, n);
    buf[n] = 0;
}
} // namespace io
