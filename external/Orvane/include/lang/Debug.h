#ifndef LANG_DEBUG_H
#define LANG_DEBUG_H

namespace lang
{
/** The engine's log: standard output, no levels. */
class Debug
{
public:
    /** printf-style; messages are cut at 1999 characters, no newline is added. */
    static void printf(char const* fmt, ...)
#ifdef __GNUC__
        __attribute__((format(printf, 1, 2)))
#endif
        ;
};
} // namespace lang

#endif
