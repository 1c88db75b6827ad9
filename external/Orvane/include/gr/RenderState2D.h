#ifndef GR_RENDERSTATE2D_H
#define GR_RENDERSTATE2D_H

#include <gr/Rect.h>
#include <math/float2.h>
#include <math/float4x4.h>
#include <cstdint>

namespace gr
{
/**
 * The 2D drawing state. The context owns one and callers change it in place before they draw;
 * the 2D batcher copies it with the first item of every batch.
 */
class RenderState2D
{
public:
    /** Batched 2D drawing is clipped to it; (-32000, -32000, 32000, 32000) by default. */
    Rect clipRect;
    /** 2x2 rotation about the pivot, rotation[row][column]; identity by default. */
    float rotation[2][2];
    /** In pixels; (0, 0) by default. */
    math::float2 translation;
    /** (1, 1) by default. */
    math::float2 scale;
    /** Centre of the rotation in pixels; (0, 0) by default. */
    math::float2 pivot;
    /** Carried and copied; nothing reads them. 0 by default. */
    float reserved0;
    float reserved1;
    /** The shader's "ALPHA_FACTOR"; 1 by default. */
    float alphaFactor;
    /** The shader's "COLOR_SATURATION"; 1 by default. */
    float colorSaturation;
    /** Radians; 0 selects the quick path without rotation. */
    float angle;
    /** When true, positioned image draws take their corners as world coordinates; false by default. */
    bool worldCoordinates;
    /** The batch's WORLDTM; identity by default. */
    math::float4x4 worldTransform;
    /** Carried and copied; nothing reads them. true, 1 and 5 by default. */
    bool reservedFlag;
    std::int32_t reservedInt0;
    std::int32_t reservedInt1;

    RenderState2D();
};
} // namespace gr

#endif
