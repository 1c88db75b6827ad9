/*
 * Keeps a message as a Format, logs it on creation and prints it on request.
 */
#include <lang/Throwable.h>
#include <lang/Debug.h>
#include <lang/OutOfMemoryException.h>
#include <lang/throwError.h>
#include <cstdio>

namespace lang
{
Throwable::Throwable()
{
}

Throwable::Throwable(Format const& msg) : m_msg(msg)
{
    // Only this log line is cut, at 255 characters; m_msg still yields the whole message.
    char buf[256];
    m_msg.format(buf, sizeof(buf));
    Debug::printf("Created Throwable( \"%s\" )\n", buf);
}

void Throwable::showExceptionDialog() const
{
    std::printf("EXCEPTION: %s\n", m_msg.format().c_str());
}

void throw_OutOfMemoryException()
{
    throwError(OutOfMemoryException());
}
} // namespace lang
