#ifndef GAME_ANIMATION_TIMELINE_H
#define GAME_ANIMATION_TIMELINE_H

#include <game/animation/TimelineBase.h>
#include <lang/Assert.h>
#include <cstddef>
#include <memory>
#include <vector>

namespace game
{
namespace animation
{
/**
 * The keys of one timeline kind: Key has a float time; Kind is the concrete timeline, made
 * by create() and clone().
 */
template <class T, class Key, class Kind>
class Timeline : public TimelineBase
{
public:
    typedef T Value;
    typedef Key Keyframe;

    /** Appends a key; a time below the last key's is a fatal assertion. Raises the duration to the key's time. */
    void addFrame(Key const& frame)
    {
        ORV_ASSERT(m_keyframes.size() == 0 || frame.time >= m_keyframes.back().time);
        m_keyframes.push_back(frame);
        if (frame.time > getDuration())
            setDuration(frame.time);
    }

    int getKeyframeCount() const override { return static_cast<int>(m_keyframes.size()); }
    float getKeyframeTime(int index) const override { return getKeyframe(index).time; }

    Key const& getKeyframe(int index) const
    {
        ORV_ASSERT((unsigned)index < m_keyframes.size());
        return m_keyframes[static_cast<std::size_t>(index)];
    }

    std::unique_ptr<TimelineBase> create() const override { return std::unique_ptr<TimelineBase>(new Kind()); }

    std::unique_ptr<TimelineBase> clone() const override
    {
        std::unique_ptr<Kind> copy(new Kind());
        for (Key const& key : m_keyframes)
            copy->addFrame(key);
        copy->setDuration(getDuration());
        copy->setWrapMode(getWrapMode());
        return std::unique_ptr<TimelineBase>(copy.release());
    }

protected:
    std::vector<Key> m_keyframes;

    /**
     * The key at or before the time within one pass: a time equal to a later key's time
     * belongs to the key before it. Before the first key, a loop continues from the last key
     * and a clamp holds the first key. The timeline must have keys.
     */
    Iteration locate(float time) const
    {
        std::vector<Key> const& keyframes = m_keyframes;
        ORV_ASSERT(keyframes.size() > 0);
        float const t = wrapTime(time);
        int const last = static_cast<int>(keyframes.size()) - 1;
        int index = 0;
        if (t < keyframes[0].time)
            index = isLooping() ? last : 0;
        while (index != last && keyframes[static_cast<std::size_t>(index) + 1].time < t)
            ++index;
        return Iteration{index, t};
    }
};
} // namespace animation
} // namespace game

#endif
