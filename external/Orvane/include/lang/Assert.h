#ifndef LANG_ASSERT_H
#define LANG_ASSERT_H

namespace lang
{
/** Prints the failed condition, the function and the source file, then aborts the process. */
[[noreturn]] void assertionFailed(char const* condition, char const* function, char const* file, int line);
} // namespace lang

/** Fatal assertion for programming errors; active in every build. */
#define ORV_ASSERT(expr) \
    ((expr) ? static_cast<void>(0) : ::lang::assertionFailed(#expr, __func__, __FILE__, __LINE__))

#endif
