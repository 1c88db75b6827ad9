#ifndef TILEANIMATIONMANAGER_H
#define TILEANIMATIONMANAGER_H

#include <lang/Object.h>
#include <math/float2.h>
#include <map>
#include <vector>

class TileAnimationState;

/**
 * Numbered tracks of keyframes, each an offset, a scale, a rotation and an easing at a time,
 * which TileAnimationStates play on tile objects and menu items.
 */
class TileAnimationManager : public lang::Object
{
public:
    struct AnimationFrame
    {
        float offsetX = 0;
        float offsetY = 0;
        float scaleX = 1;
        float scaleY = 1;
        /** Radians. */
        float rotation = 0;
        /** The shape of the segment that starts here: 0 is linear, positive eases out, negative eases in. */
        float easing = 0;
        /** Seconds from the start of the track. */
        float time = 0;
    };

    struct AnimationFrames
    {
        /** In time order. */
        std::vector<AnimationFrame> frames;
        /** Fractions of the bounding box. */
        float anchorX = 0.5f;
        float anchorY = 0.5f;
        /** Scale and rotate about the anchor; otherwise they leave the offset alone. */
        bool anchored = false;
    };

    ~TileAnimationManager() override;

    /** Creates or replaces the track of that id with a copy of the keyframes. */
    void addAnimation(int id, std::vector<AnimationFrame> const& frames, bool anchored, float anchorX, float anchorY);
    /** The track of that id; null when there is none. */
    AnimationFrames const* findAnimation(int id) const;

    /**
     * Gives the state the track's duration (its last keyframe's time, 0 without keyframes), its
     * first keyframe to search from (the last in reverse) and this manager. A state of a track
     * id that is not here is left as it is.
     */
    void setupTileAnimationState(TileAnimationState& state) const;

    /**
     * Applies the track at the state's time: adds the interpolated offset to the offset (moved
     * first so that an anchored track scales and turns about its anchor in the box), multiplies
     * the scale and adds the rotation. Nothing changes for a track that is not here, a time past
     * the duration or one that is not a number, or a track without keyframes. A time outside
     * every segment takes the nearer end keyframe (the first before the first keyframe).
     */
    void animate(TileAnimationState& state, math::float2& offset, math::float2& scale, float& rotation,
                 math::float2 const& boxMin, math::float2 const& boxMax) const;

private:
    std::map<int, AnimationFrames> m_animations;
};

#endif
