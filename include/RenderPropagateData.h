#ifndef RENDERPROPAGATEDATA_H
#define RENDERPROPAGATEDATA_H

#include <cstdint>

/** What passes down an object's entity tree during one draw. */
class RenderPropagateData
{
public:
    /** The render queues the anchor tile shows (bit q for queue q). */
    std::uint16_t renderQueueMask;
    /** The product of the alphas of the objects drawn so far with this record. */
    float alpha;

    RenderPropagateData(std::uint16_t mask, float alpha0) : renderQueueMask(mask), alpha(alpha0) {}
};

#endif
