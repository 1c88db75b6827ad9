#ifndef IO_OUTPUTSTREAM_H
#define IO_OUTPUTSTREAM_H

#include <lang/Object.h>
#include <lang/Ptr.h>
#include <string>

namespace io
{
/** Output byte stream; the base class forwards to an owned embedded stream. */
class OutputStream : public lang::Object
{
public:
    explicit OutputStream(lang::Ptr<OutputStream> const& embedded);
    ~OutputStream() override;

    virtual void write(void const* data, int size);
    virtual std::string toString() const;

protected:
    OutputStream& getEmbeddedStream() const;

private:
    lang::Ptr<OutputStream> m_embedded;

    OutputStream(OutputStream const&) = delete;
    OutputStream& operator=(OutputStream const&) = delete;
};
} // namespace io

#endif
