#ifndef IO_BYTEARRAYINPUTSTREAM_H
#define IO_BYTEARRAYINPUTSTREAM_H

#include <io/InputStream.h>
#include <vector>

namespace io
{
/** Input stream over its own copy of a block of bytes. */
class ByteArrayInputStream : public InputStream
{
public:
    ByteArrayInputStream();
    /** Copies size bytes; a null pointer gives size zero bytes. */
    ByteArrayInputStream(void const* data, int size);

    /** Replaces the contents and rewinds. */
    void reset(void const* data, int size);

    int read(void* data, int size) override;
    int skip(int n) override;
    int seek(int offset, SeekMode mode = SEEK_FROM_START) override;
    int available() const override;
    std::string toString() const override;

    /** The first byte, or null when the stream is empty. */
    void const* data() const { return m_data.empty() ? nullptr : m_data.data(); }

private:
    std::vector<char> m_data;
    std::string m_name;
    int m_index;
};
} // namespace io

#endif
