#ifndef IO_BYTEARRAYOUTPUTSTREAM_H
#define IO_BYTEARRAYOUTPUTSTREAM_H

#include <io/OutputStream.h>
#include <vector>

namespace io
{
/** Output stream that collects everything written in memory. */
class ByteArrayOutputStream : public OutputStream
{
public:
    explicit ByteArrayOutputStream(int capacity = 0);

    void write(void const* data, int size) override;
    std::string toString() const override;

    std::vector<char> const& data() const { return m_data; }

private:
    std::vector<char> m_data;
};
} // namespace io

#endif
