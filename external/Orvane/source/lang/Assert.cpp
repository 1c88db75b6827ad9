#include <lang/Assert.h>
#include <cstdio>
#include <cstdlib>

namespace lang
{
void assertionFailed(char const* condition, char const* function, char const* file, int line)
{
    // The log is buffered; flush it so the lines before the failure are not lost.
    std::fflush(stdout);
    std::fprintf(stderr, "Assertion failed: %s, function %s, file %s, line %d\n", condition, function, file, line);
    std::fflush(stderr);
    std::abort();
}
} // namespace lang
