#ifndef MENUANIMATION_H
#define MENUANIMATION_H

#include <lang/Object.h>
#include <math/float2.h>

/** Something that moves, scales and turns a menu item or tile object over time. */
class MenuAnimation : public lang::Object
{
public:
    /** What to draw with: the offset, the scale and the rotation in radians. */
    struct AnimationValues
    {
        math::float2 offset;
        math::float2 scale = math::float2(1, 1);
        float rotation = 0;
    };

    ~MenuAnimation() override {}

    /** Advances by the time step; false once the animation has ended (or never started). */
    virtual bool update(float dt) = 0;
    /** Applies the animation at its time to the values, for an item of that bounding box. */
    virtual void animate(AnimationValues& values, math::float2 const& boxMin, math::float2 const& boxMax) = 0;
};

#endif
