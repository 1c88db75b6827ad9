/*
 * Feeds samples to the accelerometer's static state and checks both the sample turned to the
 * screen and its running average. Each call to setData keeps 0.8 of the old average and adds 0.2
 * of the current sample, so expected values depend on how many calls came since the last reset.
 */
#include <pf/AccelerometerImpl.h>
#include <gtest/gtest.h>
#include <cmath>

using pf::AccelerometerImpl;

namespace
{
class Accelerometer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AccelerometerImpl::sm_data = math::float3();
        AccelerometerImpl::sm_dataSmoothed = math::float3();
    }
    // The state is static and outlives the fixture, so it is cleared afterwards too.
    void TearDown() override { SetUp(); }
};

TEST_F(Accelerometer, SampleIsTurnedToTheScreenOrientation)
{
    struct Case
    {
        int orientation;
        math::float3 expected;
    } const cases[] = {
        {0, math::float3(1, 2, -3)},
        {1, math::float3(-2, 1, -3)},
        {2, math::float3(1, -2, -3)},
        {3, math::float3(2, 1, -3)},
    };
    for (Case const& c : cases)
    {
        // Without a reset for each case, the average would still hold 0.8 of the previous one and
        // not be 0.2 of the sample.
        SetUp();
        AccelerometerImpl::setData(math::float3(1, 2, 3), static_cast<gr::Context::OrientationType>(c.orientation));
        EXPECT_EQ(AccelerometerImpl::sm_data, c.expected) << "orientation " << c.orientation;
        EXPECT_EQ(AccelerometerImpl::sm_dataSmoothed, c.expected * 0.2f) << "orientation " << c.orientation;
    }
}

TEST_F(Accelerometer, AnUnknownOrientationKeepsTheLastSampleButStillSmooths)
{
    AccelerometerImpl::setData(math::float3(1, 2, 3), gr::Context::ORIENTATION_LANDSCAPE_RIGHT);
    AccelerometerImpl::setData(math::float3(7, 8, 9), static_cast<gr::Context::OrientationType>(4));
    EXPECT_EQ(AccelerometerImpl::sm_data, math::float3(-2, 1, -3));
    math::float3 const s = AccelerometerImpl::sm_dataSmoothed;
    // The kept sample is averaged in twice: 0.2, then 0.8 * 0.2 + 0.2 = 0.36.
    EXPECT_FLOAT_EQ(s.x, -2 * 0.36f);
    EXPECT_FLOAT_EQ(s.z, -3 * 0.36f);
}

TEST_F(Accelerometer, SmoothingApproachesASteadySample)
{
    for (int i = 0; i < 10; ++i)
        AccelerometerImpl::setData(math::float3(0.5f, -1, 2), gr::Context::ORIENTATION_LANDSCAPE_RIGHT);
    // Starting from zero, the part still missing shrinks by 0.8 with each call, so ten calls reach
    // 1 - 0.8^10, about 0.893 of the turned sample (1, 0.5, -2).
    float const share = 1 - std::pow(0.8f, 10.0f);
    math::float3 const s = AccelerometerImpl::sm_dataSmoothed;
    EXPECT_NEAR(s.x, 1 * share, 1e-5);
    EXPECT_NEAR(s.y, 0.5f * share, 1e-5);
    EXPECT_NEAR(s.z, -2 * share, 1e-5);
}
} // namespace
