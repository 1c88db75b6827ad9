#ifndef LANG_EXCEPTION_H
#define LANG_EXCEPTION_H

#include <lang/Throwable.h>

namespace lang
{
/** Thrown for general engine failures. */
class Exception : public Throwable
{
public:
    Exception() {}
    explicit Exception(Format const& msg) : Throwable(msg) {}
};
} // namespace lang

#endif
