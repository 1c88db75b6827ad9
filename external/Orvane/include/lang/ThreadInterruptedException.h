#ifndef LANG_THREADINTERRUPTEDEXCEPTION_H
#define LANG_THREADINTERRUPTEDEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{
/** Thrown for thread interruption; nothing throws it. */
class ThreadInterruptedException : public Exception
{
public:
    ThreadInterruptedException() {}
    explicit ThreadInterruptedException(Format const& msg) : Exception(msg) {}
};
} // namespace lang

#endif
