#ifndef IO_DATAINPUT_H
#define IO_DATAINPUT_H

#include <string>

namespace io
{
/** Reads big-endian numbers and length-prefixed strings. */
class DataInput
{
public:
    virtual int skip(int n) = 0;
    virtual int read(void* data, int size) = 0;
    /** @exception IOException "Unexpected end of file in {0}." unless exactly size bytes were read. */
    virtual void readFully(void* data, int size) = 0;
    /** One byte; non-zero is true. */
    virtual bool readBoolean() = 0;
    /** One byte, 0 to 255. */
    virtual int readByte() = 0;
    /** One byte, -128 to 127. */
    virtual int readChar() = 0;
    /** n bytes; each piece of the text ends at its first zero byte. */
    virtual std::string readChars(int n) = 0;
    virtual double readDouble() = 0;
    virtual float readFloat() = 0;
    virtual int readInt() = 0;
    /** A signed 16-bit value. */
    virtual int readShort() = 0;
    /**
     * A signed 16-bit byte count, then that many bytes, zero bytes kept.
     * @exception IOException "Invalid UTF-8 data in {0}." for a negative count.
     */
    virtual std::string readUTF() = 0;
    /**
     * The same as readUTF(), into buf with a terminating zero.
     * @exception IOException "Too small buffer ({0}) for UTF-8 data in {1}." when the text
     * and its zero do not fit.
     */
    virtual void readUTF(char* buf, int size) = 0;

protected:
    ~DataInput() {}
};
} // namespace io

#endif
