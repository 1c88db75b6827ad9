#ifndef PF_ACCELEROMETERIMPL_H
#define PF_ACCELEROMETERIMPL_H

#include <math/float3.h>

namespace pf
{
/** The latest accelerometer sample, turned to the screen, and its running average. */
class AccelerometerImpl
{
public:
    /**
     * Turns the sample to the screen orientation (0 portrait, 1 landscape with the home button
     * on the right, 2 upside down, 3 landscape with the home button on the left) and stores it;
     * another orientation keeps the last stored sample. Then moves the average a fifth of the
     * way towards it.
     */
    static void setData(math::float3 const& sample, int orientation);

    static math::float3 sm_data;
    static math::float3 sm_dataSmoothed;
};
} // namespace pf

#endif
