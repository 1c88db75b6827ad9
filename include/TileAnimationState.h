#ifndef TILEANIMATIONSTATE_H
#define TILEANIMATIONSTATE_H

#include <MenuAnimation.h>

class TileAnimationManager;

/**
 * Plays one track of a TileAnimationManager, forward or in reverse, once, looping or holding the
 * end. It borrows the manager, which must outlive it.
 */
class TileAnimationState : public MenuAnimation
{
public:
    /** Speed 1, not set up (duration -1), time 0, track -1, forward, no loop or hold. */
    TileAnimationState();

    /**
     * Adds the step times the speed to the time (subtracts it in reverse). Past the end a loop
     * wraps, a hold stays on the end; otherwise the result is false and the time stays past it.
     */
    bool update(float dt) override;
    /** The manager's animate with the values' three fields; nothing before it is set up. */
    void animate(AnimationValues& values, math::float2 const& boxMin, math::float2 const& boxMax) override;

    /** Set up by TileAnimationManager::setupTileAnimationState. */
    void setup(TileAnimationManager const* manager, float duration, int currentFrame);

    float getSpeed() const { return m_speed; }
    void setSpeed(float speed) { m_speed = speed; }
    /** The time of the track's last keyframe; -1 before the state is set up. */
    float getDuration() const { return m_duration; }
    float getTime() const { return m_time; }
    void setTime(float time) { m_time = time; }
    int getTrackId() const { return m_trackId; }
    void setTrackId(int id) { m_trackId = id; }
    TileAnimationManager const* getManager() const { return m_manager; }
    bool isReverse() const { return m_reverse; }
    void setReverse(bool reverse) { m_reverse = reverse; }
    bool isLooping() const { return m_loop; }
    void setLoop(bool loop) { m_loop = loop; }
    bool isHolding() const { return m_hold; }
    void setHold(bool hold) { m_hold = hold; }
    /** The keyframe at which the segment found last starts; the next search begins there. */
    int getCurrentFrame() const { return m_currentFrame; }
    void setCurrentFrame(int frame) { m_currentFrame = frame; }

private:
    float m_speed;
    float m_duration;
    float m_time;
    int m_trackId;
    TileAnimationManager const* m_manager;
    bool m_reverse;
    bool m_loop;
    bool m_hold;
    int m_currentFrame;
};

#endif
