#ifndef LANG_OUTOFMEMORYEXCEPTION_H
#define LANG_OUTOFMEMORYEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{
/** A failed allocation; it carries an empty message. */
class OutOfMemoryException : public Exception
{
public:
    OutOfMemoryException() {}
};

/** Throws a lang::OutOfMemoryException (nothing is logged). */
[[noreturn]] void throw_OutOfMemoryException();
} // namespace lang

#endif
