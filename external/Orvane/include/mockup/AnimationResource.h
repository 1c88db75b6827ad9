#ifndef MOCKUP_ANIMATIONRESOURCE_H
#define MOCKUP_ANIMATIONRESOURCE_H

#include <game/Delegate.h>
#include <mockup/json/Array.h>
#include <mockup/json/Object.h>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace game
{
class Animation;

namespace animation
{
class Clip;
class TimelineBase;
} // namespace animation
} // namespace game

namespace io
{
class InputStream;
} // namespace io

namespace mockup
{
/**
 * Reads JSON animation files into a game::Animation: named actions, each a list of clips of
 * keyframe timelines. Objects are walked by member position; only action, clip and timeline
 * names come from member names. Every failure is logged and gives false; what was added to the
 * animation before it stays there. Main thread only.
 */
class AnimationResource
{
public:
    /** Reads one keyframe (a JSON array) into the timeline; adds nothing when the keyframe is not valid. */
    typedef game::Delegate<json::Object, game::animation::TimelineBase*> KeyframeLoadDelegate;
    /** A handler for one usage name, with the timeline type it reads. */
    typedef std::pair<std::string, KeyframeLoadDelegate> UsageHandler;

    /** The handlers of "CurveFloat2", "CurveFloat" and "DataInt". */
    AnimationResource();

    /**
     * Reads the stream's available bytes as JSON: the root's first member is the animation,
     * whose first member, an object, holds the actions. An action of a name the animation has
     * already is emptied and filled again. The animation owns the clips and timelines read.
     */
    static bool loadAnimationJSON(game::Animation* animation, io::InputStream* in);
    /** One clip: the object's member name is the clip's name, its first member holds the timelines. */
    static bool loadClipJSON(json::Object object, game::animation::Clip* clip);
    /**
     * One timeline: the member name is its usage; its members by position are the type name,
     * the duration and the keyframes.
     */
    static bool loadTimelineJSON(json::Object object, game::animation::Clip* clip);
    /**
     * Reads the keyframes into the timeline, then gives it to the clip under the usage name.
     * A timeline that cannot play (a loop shorter than TimelineBase::MIN_LOOP_DURATION, a
     * number that is not finite) is refused. A refused timeline is deleted.
     */
    static bool addTimelineToClipJSON(std::string const& type, json::Array keyframes, game::animation::Clip* clip,
                                      std::string const& usage,
                                      std::unique_ptr<game::animation::TimelineBase> timeline);
    /**
     * Calls the type's handler once per keyframe, in array order. A keyframe without a time, with a
     * time before the previous keyframe's, or that its handler does not take fails the timeline.
     */
    static bool loadKeyframesJSON(std::string const& usage, std::string const& type, json::Array keyframes,
                                  game::animation::TimelineBase* timeline);

    /**
     * The usage's handler when it reads the same type, else the type's handler. A type without
     * a handler is a fatal assertion (the loader asks only for types it made a timeline of).
     */
    KeyframeLoadDelegate findKeyframeLoadHandler(std::string const& usage, std::string const& type) const;

    /** [time, [x, y], [tangent x, tangent y]]; a pair of any other size reads as (0, 0). */
    void handleLoadCurveFloat2(json::Object keyframe, game::animation::TimelineBase* timeline);
    /** [time, value, tangent]. */
    void handleLoadCurveFloat(json::Object keyframe, game::animation::TimelineBase* timeline);
    /** [time, integer]: the number as the parser's integer value. */
    void handleLoadDataInt(json::Object keyframe, game::animation::TimelineBase* timeline);

private:
    std::map<std::string, KeyframeLoadDelegate> m_handlersByType;
    std::map<std::string, UsageHandler> m_handlersByUsage;

    AnimationResource(AnimationResource const&) = delete;
    AnimationResource& operator=(AnimationResource const&) = delete;
};

/** The handlers every load uses. */
extern AnimationResource s_animationResource;
} // namespace mockup

#endif
