/*
 * Compares the engine's generator, draw by draw, with a separate implementation of the same
 * algorithm, and checks seeding and output range. The engine's generator is static state shared by
 * the tests, so each one seeds it before drawing, except the one about unseeded use, which runs in
 * a child process of its own.
 */
#include <math/RandomUtil.h>
#include <gtest/gtest.h>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
// Marsaglia's CMWC4096 with the lags filled by his xorshift128, written from the published
// algorithm independently of the engine's code.
class ReferenceCMWC
{
public:
    // The index starts at the last lag so that the first call to next() wraps round to lag 0.
    explicit ReferenceCMWC(uint32_t seed) : m_c(362436), m_i(4095)
    {
        // Only x comes from the seed. The other words are non-zero constants, so seed 0 still
        // yields a usable state.
        uint32_t x = seed, y = 362436069, z = 521288629, w = 88675123;
        for (uint32_t& q : m_Q)
        {
            uint32_t const t = x ^ (x << 11);
            x = y;
            y = z;
            z = w;
            w = w ^ (w >> 19) ^ (t ^ (t >> 8));
            q = w;
        }
    }

    uint32_t next()
    {
        unsigned long long const a = 18782ULL;
        uint32_t const r = 0xfffffffe;
        m_i = (m_i + 1) & 4095;
        unsigned long long const t = a * m_Q[m_i] + m_c;
        m_c = static_cast<uint32_t>(t >> 32);
        uint32_t x = static_cast<uint32_t>(t + m_c);
        // A sum smaller than its addend has wrapped past 32 bits, and the lost carry goes back
        // into both values. With a low word of 0xFFFFFFFF and a carry of 5, x becomes 4, then 5,
        // and the carry 6.
        if (x < m_c)
        {
            x++;
            m_c++;
        }
        // The output also replaces the lag it was made from, so it feeds the draw 4096 calls
        // later.
        return m_Q[m_i] = r - x;
    }

private:
    uint32_t m_Q[4096];
    uint32_t m_c;
    uint32_t m_i;
};

std::vector<double> draws(int n)
{
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(math::RandomUtil::random());
    return out;
}

TEST(RandomUtil, MatchesTheReferenceGenerator)
{
    // Past 4096 draws every lag has been replaced once, so the carry path is exercised too.
    int const n = 10000;
    for (uint32_t seed : {123456789u, 0u, 1u, 0xFFFFFFFFu, 1700000000u})
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ReferenceCMWC ref(seed);
        math::RandomUtil::setSeed(seed);
        for (int i = 0; i < n; ++i)
        {
            // Dividing by 2^32 is exact in a double, which allows an exact comparison and keeps
            // even the largest output below 1.
            double const expected = ref.next() / 4294967296.0;
            double const got = math::RandomUtil::random();
            ASSERT_EQ(got, expected) << "draw " << i;
        }
    }
}

TEST(RandomUtil, FirstDrawsOfTheDefaultSeedArePinned)
{
    // Raw 32-bit outputs of the reference for seed 123456789.
    uint32_t const golden[] = {1830212371u, 3635526267u, 2667792134u, 1191650967u, 3465612441u, 602857693u};
    math::RandomUtil::setSeed(123456789);
    for (size_t i = 0; i < sizeof(golden) / sizeof(golden[0]); ++i)
        EXPECT_EQ(math::RandomUtil::random(), golden[i] / 4294967296.0) << "draw " << i;
}

TEST(RandomUtil, ReseedingRepeatsTheSequence)
{
    math::RandomUtil::setSeed(42);
    // More draws than there are lags, so reseeding has to restore the whole table along with the
    // carry and the index, not just the first few values.
    std::vector<double> const first = draws(5000);
    math::RandomUtil::setSeed(7);
    std::vector<double> const other = draws(5000);
    math::RandomUtil::setSeed(42);
    EXPECT_EQ(draws(5000), first);
    EXPECT_NE(other, first);
}

TEST(RandomUtilDeathTest, UnseededDrawsAsTheDefaultSeed)
{
    // A fresh process, so nothing has seeded the generator yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<double> const unseeded = draws(100);
            math::RandomUtil::setSeed(123456789);
            std::exit(unseeded == draws(100) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(RandomUtil, StaysInItsRange)
{
    // The seed differs from run to run, so the bounds have to hold for any seed: the lower one
    // included, the upper one excluded.
    math::RandomUtil::setSeedFromTime();
    for (int i = 0; i < 100000; ++i)
    {
        double const r = math::RandomUtil::random();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        double const g = math::RandomUtil::getRandom(2, 4);
        ASSERT_GE(g, 2.0);
        ASSERT_LT(g, 4.0);
    }
}
} // namespace
