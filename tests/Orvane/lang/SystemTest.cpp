#include <lang/System.h>
#include <gtest/gtest.h>
#include <ctime>

namespace
{
TEST(System, ClockAgreesWithTime)
{
    time_t const before = std::time(nullptr);
    int64_t const micros = lang::System::currentTimeMicros();
    time_t const after = std::time(nullptr);
    // time() may lag the microsecond clock by a tick at a second's boundary.
    EXPECT_GE(micros / 1000000, static_cast<int64_t>(before) - 1);
    EXPECT_LE(micros / 1000000, static_cast<int64_t>(after) + 1);
    // Present-day times are beyond 32 bits of microseconds.
    EXPECT_GT(micros, int64_t(1) << 32);
}
} // namespace
