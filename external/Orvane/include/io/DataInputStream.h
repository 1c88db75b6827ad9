/*
 * Decodes big-endian values from a stream the caller owns; seek and available are inherited and
 * forward to that stream, so both share one position.
 */
#ifndef IO_DATAINPUTSTREAM_H
#define IO_DATAINPUTSTREAM_H

#include <io/DataInput.h>
#include <io/InputStream.h>
#include <vector>

namespace io
{
/** Big-endian data over a stream that the caller keeps alive. */
class DataInputStream : public InputStream, public DataInput
{
public:
    explicit DataInputStream(InputStream& in);

    // Both bases declare read and skip; without these overrides DataInput's pure ones would leave
    // the class abstract.
    int read(void* data, int size) override;
    int skip(int n) override;

    void readFully(void* data, int size) override;
    bool readBoolean() override;
    int readByte() override;
    int readChar() override;
    std::string readChars(int n) override;
    double readDouble() override;
    float readFloat() override;
    int readInt() override;
    // Bytes FF FE give -2.
    int readShort() override;
    std::string readUTF() override;
    void readUTF(char* buf, int size) override;

private:
    std::vector<char> m_buffer;

    int readLength();
};
} // namespace io

#endif
