/*
 * Produces pseudo-random numbers from static state shared by all callers: a multiply-with-carry
 * generator over 4096 words, whose table a small xorshift generator fills. setSeed refills the
 * table and resets index and carry, and random seeds with the default first if no seed was set.
 */
#include <math/RandomUtil.h>
#include <lang/Assert.h>
#include <ctime>

namespace math
{
namespace
{
uint32_t const INITIAL_Y = 362436069;
uint32_t const INITIAL_Z = 521288629;
uint32_t const INITIAL_W = 88675123;
uint32_t const INITIAL_CARRY = 362436;
uint32_t const DEFAULT_SEED = 123456789;
} // namespace

uint32_t RandomUtil::s_Q[4096];
uint32_t RandomUtil::s_index = 4095;
uint32_t RandomUtil::s_carry = INITIAL_CARRY;
bool RandomUtil::s_seedSet = false;
uint32_t RandomUtil::s_seed = DEFAULT_SEED;
uint32_t RandomUtil::s_x = DEFAULT_SEED;
uint32_t RandomUtil::s_y = INITIAL_Y;
uint32_t RandomUtil::s_z = INITIAL_Z;
uint32_t RandomUtil::s_w = INITIAL_W;

void RandomUtil::setSeed(unsigned int seed)
{
    s_seed = seed;
    // Every seeding restarts the xorshift state, so a seed always gives the same sequence.
    s_x = s_seed;
    s_y = INITIAL_Y;
    s_z = INITIAL_Z;
    s_w = INITIAL_W;
    for (uint32_t& q : s_Q)
        q = xorshift();
    // rand_cmwc steps the index before using it, so 4095 wraps to 0 and the first draw uses
    // s_Q[0].
    s_index = 4095;
    s_carry = INITIAL_CARRY;
    s_seedSet = true;
}

void RandomUtil::setSeedFromTime()
{
    setSeed(static_cast<unsigned int>(std::time(nullptr)));
}

double RandomUtil::random()
{
    if (!s_seedSet)
        setSeed(DEFAULT_SEED);
    // Scales by 1 / 2^32 into [0, 1): 2147483648 gives 0.5, and the largest word stays just below
    // 1.
    return rand_cmwc() * (1.0 / 4294967296.0);
}

double RandomUtil::getRandom(double a, double b)
{
    return a + (b - a) * random();
}

uint32_t RandomUtil::xorshift()
{
    uint32_t const t = s_x ^ (s_x << 11);
    s_x = s_y;
    s_y = s_z;
    s_z = s_w;
    s_w = s_w ^ (s_w >> 19) ^ t ^ (t >> 8);
    return s_w;
}

uint32_t RandomUtil::rand_cmwc()
{
    ORV_ASSERT(s_seedSet);
    uint32_t const i = (s_index + 1) & 4095;
    s_index = i;
    uint64_t const t = uint64_t(18782) * s_Q[i] + s_carry;
    s_carry = static_cast<uint32_t>(t >> 32);
    uint32_t x = static_cast<uint32_t>(t) + s_carry;
    // The sum is smaller than an addend only if it wrapped past 32 bits; the wrap is then added
    // back as 1.
    if (x < s_carry)
    {
        ++x;
        ++s_carry;
    }
    s_Q[i] = 0xFFFFFFFEu - x;
    return s_Q[i];
}
} // namespace math
