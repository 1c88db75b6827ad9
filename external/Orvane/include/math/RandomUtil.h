#ifndef MATH_RANDOMUTIL_H
#define MATH_RANDOMUTIL_H

#include <cstdint>

namespace math
{
/**
 * The process-wide random source: complement-multiply-with-carry over 4096 words (CMWC4096),
 * filled by a 128-bit xorshift generator. Only the main thread draws from it.
 */
class RandomUtil
{
public:
    /** Seeds the generator; the same seed always gives the same sequence. */
    static void setSeed(unsigned int seed);
    /** Seeds with the clock in seconds. */
    static void setSeedFromTime();
    /** A double in [0, 1); seeds with 123456789 when nothing seeded it yet. */
    static double random();
    /** a + (b - a) * random(). */
    static double getRandom(double a, double b);

private:
    static uint32_t s_Q[4096];
    static uint32_t s_index;
    static uint32_t s_carry;
    static bool s_seedSet;
    static uint32_t s_seed;
    static uint32_t s_x;
    static uint32_t s_y;
    static uint32_t s_z;
    static uint32_t s_w;

    static uint32_t xorshift();
    static uint32_t rand_cmwc();
};
} // namespace math

#endif
