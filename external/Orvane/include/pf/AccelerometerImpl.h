#ifndef PF_ACCELEROMETERIMPL_H
#define PF_ACCELEROMETERIMPL_H

#include <gr/Context.h>
#include <math/float3.h>

namespace pf
{
/** The latest accelerometer sample, turned to the screen, and its running average. */
class AccelerometerImpl
{
public:
    /**
     * Turns the sample to the screen orientation and stores it; a value outside the four
     * orientations keeps the last stored sample. Then moves the average a fifth of the
     * way towards it.
     */
    static void setData(math::float3 const& sample, gr::Context::OrientationType orientation);

    static math::float3 sm_data;
    static math::float3 sm_dataSmoothed;
};
} // namespace pf

#endif
