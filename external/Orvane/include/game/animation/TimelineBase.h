#ifndef GAME_ANIMATION_TIMELINEBASE_H
#define GAME_ANIMATION_TIMELINEBASE_H

#include <cstdint>
#include <memory>

namespace game
{
namespace animation
{
/** Where a time falls in a timeline: the key at or before it and the time within one pass. */
struct Iteration
{
    int index;
    float time;
};

/**
 * A sorted list of keys over time with a duration and a wrap mode. A timeline is filled once
 * and then only read; any number of states may read it.
 */
class TimelineBase
{
public:
    enum : std::int32_t
    {
        WRAP_CLAMP = 0,
        WRAP_LOOP = 1,
    };

    /** The shortest duration that a looping timeline can wrap over. */
    static constexpr float MIN_LOOP_DURATION = 1e-4f;

    /** Duration 0, looping, no keys. */
    TimelineBase();
    virtual ~TimelineBase();

    /** The fixed text of the kind (timelines carry no name of their own; a clip names them). */
    virtual char const* getName() const = 0;
    /** The kind's type name: "CurveFloat", "CurveFloat2" or "DataInt". */
    virtual char const* getType() const = 0;
    /** A new empty timeline of the same kind. */
    virtual std::unique_ptr<TimelineBase> create() const = 0;
    /** A timeline of the same kind with equal keys, duration and wrap mode. */
    virtual std::unique_ptr<TimelineBase> clone() const = 0;
    virtual int getKeyframeCount() const = 0;
    /** An index outside the keys is a fatal assertion. */
    virtual float getKeyframeTime(int index) const = 0;

    /**
     * False when evaluating the timeline would mean nothing: a looping timeline shorter than
     * MIN_LOOP_DURATION (one key at time 0, say), or a time, duration, value or tangent that is
     * not finite. A loader refuses such a timeline; played anyway, a too short loop stays at
     * time 0.
     */
    virtual bool isPlayable() const;

    float getDuration() const { return m_duration; }
    void setDuration(float duration) { m_duration = duration; }
    /** WRAP_LOOP loops; any other value clamps. */
    std::int32_t getWrapMode() const { return m_wrapMode; }
    void setWrapMode(std::int32_t mode) { m_wrapMode = mode; }
    bool isLooping() const { return m_wrapMode == WRAP_LOOP; }

    /**
     * The time within one pass: looping, in [0, duration); clamping, in [0, duration]. A time
     * that is not a number reads as 0, and so does any time of a loop that cannot wrap.
     */
    float wrapTime(float time) const;

protected:
    TimelineBase(TimelineBase const&) = default;
    TimelineBase& operator=(TimelineBase const&) = default;

private:
    float m_duration;
    std::int32_t m_wrapMode;
};
} // namespace animation
} // namespace game

#endif
