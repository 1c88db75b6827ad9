/*
 * Parses a leading decimal number with strtol; without digits, it gives 0 and end points at str.
 */
#include <lang/Integer.h>
#include <cstdlib>

namespace lang
{
int Integer::parse(char const* str, char const** end, int*)
{
    char* stop = nullptr;
    long value = std::strtol(str, &stop, 10);
    if (end)
        *end = stop;
    return static_cast<int>(value);
}
} // namespace lang
