#ifndef LANG_FORMATEXCEPTION_H
#define LANG_FORMATEXCEPTION_H

#include <lang/Exception.h>

namespace lang
{
/** Thrown for a malformed lang::Format pattern. */
class FormatException : public Exception
{
public:
    FormatException() {}
    explicit FormatException(Format const& msg) : Exception(msg) {}
};
} // namespace lang

#endif
