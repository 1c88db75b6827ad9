#ifndef IO_INPUTSTREAM_H
#define IO_INPUTSTREAM_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace io
{
/**
 * Input byte stream. The base class forwards every operation to an embedded stream:
 * either one it owns or one the caller keeps alive.
 */
class InputStream : public lang::Object
{
public:
    // The values of fseek's origins, passed to it unchanged.
    enum SeekMode
    {
        SEEK_FROM_START = 0,
        SEEK_FROM_CURRENT = 1,
        SEEK_FROM_END = 2,
    };

    /** Owns and forwards to the given stream (empty for streams that override everything). */
    explicit InputStream(lang::Ptr<InputStream> const& embedded);
    /** Forwards to a stream that the caller keeps alive. */
    explicit InputStream(InputStream& referenced);
    ~InputStream() override;

    /** Reads up to size bytes; fewer only at the end of the data. */
    virtual int read(void* data, int size);
    virtual int skip(int n);
    /** Non-zero when the position was set. */
    virtual int seek(int offset, SeekMode mode = SEEK_FROM_START);
    /** Bytes from the current position to the end. */
    virtual int available() const;
    /** The stream's name for messages. */
    virtual std::string toString() const;

protected:
    InputStream& getEmbeddedStream() const;

private:
    lang::Ptr<InputStream> m_embedded;
    InputStream* m_referenced;

    InputStream(InputStream const&) = delete;
    InputStream& operator=(InputStream const&) = delete;
};
} // namespace io

#endif
