/*
 * Gives wall-clock microseconds since 1970, which can step backwards when the clock is set.
 */
#include <lang/System.h>
#include <sys/time.h>

namespace lang
{
int64_t System::currentTimeMicros()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}
} // namespace lang
