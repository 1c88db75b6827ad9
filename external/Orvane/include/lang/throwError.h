#ifndef LANG_THROWERROR_H
#define LANG_THROWERROR_H

namespace lang
{
/** Throws a copy of the exception as the type the template is instantiated for. */
template <class T>
[[noreturn]] void throwError(T const& e)
{
    throw T(e);
}
} // namespace lang

#endif
