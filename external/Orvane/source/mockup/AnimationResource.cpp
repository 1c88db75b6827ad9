/*
 * Loads animations from JSON into a game::Animation. The first member of the root is the animation
 * and its first member holds the actions; an action holds clips, the first member of a clip holds
 * its timelines, and a timeline holds type, duration and keyframes. Members are found by position
 * and not by name, so their order in the JSON matters. A timeline is filled by a handler chosen
 * for its type and checked before its clip receives it. A level that fails returns false, which
 * ends the whole load.
 */
#include <game/Animation.h>
#include <game/animation/Clip.h>
#include <game/animation/TimelineCurve.h>
#include <game/animation/TimelineDiscrete.h>
#include <io/InputStream.h>
#include <io/readUpTo.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <mockup/AnimationResource.h>
#include <cJSON.h>
#include <cinttypes>
#include <cstdint>
#include <vector>

// Addresses print as at least eight hex digits, all of them on a 64-bit machine.
#define ADDRESS "%08" PRIxPTR

using game::animation::Clip;
using game::animation::CurveKeyframe;
using game::animation::DiscreteKeyframe;
using game::animation::TimelineBase;
using game::animation::TimelineCurve;
using game::animation::TimelineDiscrete;
using lang::Debug;

namespace mockup
{
// loadKeyframesJSON looks up its handlers in this instance, so the delegates it runs are bound to
// this object. It is built during static initialisation, and no keyframes can be loaded before
// that.
AnimationResource s_animationResource;

namespace
{
// Gives the integer type that the ADDRESS format expects; a bare pointer would not match PRIxPTR.
std::uintptr_t address(void const* p)
{
    return reinterpret_cast<std::uintptr_t>(p);
}

// Lets unique_ptr free the parsed tree on the early returns as well; for a null tree the deleter
// is not called.
struct TreeDeleter
{
    void operator()(cJSON* tree) const { cJSON_Delete(tree); }
};

/** A keyframe's first element, its time; invalid when the keyframe is not an array or is empty. */
json::Object timeOf(json::Object const& keyframe)
{
    return json::Array(keyframe).getFirst();
}

/** A key at the time keeps the timeline's keys in order (addFrame asserts that they are). */
bool follows(TimelineBase const& timeline, float time)
{
    // The first key may have any time and equal times are allowed: 0, 1, 1 passes, while 0, 1, 0.5
    // fails at the third key.
    int const count = timeline.getKeyframeCount();
    return count == 0 || time >= timeline.getKeyframeTime(count - 1);
}

/** A pair of two numbers; any other size is (0, 0). False for two elements that are not both numbers. */
bool readPair(json::Object const& node, math::float2& pair)
{
    json::Array const array(node);
    // Set before any test, so pair holds a defined value even when the result is false.
    pair = math::float2(0, 0);
    if (array.getSize() != 2)
        return true;
    json::Object const x = array.getFirst();
    json::Object const y = x.getNext();
    if (!x.isType(json::NUMBER) || !y.isType(json::NUMBER))
        return false;
    pair = math::float2(x.getFloat(), y.getFloat());
    return true;
}
} // namespace

// Binds each timeline type name to the method that reads its keyframes. A type that createTimeline
// can build needs an entry here, because findKeyframeLoadHandler asserts that there is one, and
// the handler must cast to the class built for that name.
AnimationResource::AnimationResource()
{
    m_handlersByType["CurveFloat2"] = KeyframeLoadDelegate(this, &AnimationResource::handleLoadCurveFloat2);
    m_handlersByType["CurveFloat"] = KeyframeLoadDelegate(this, &AnimationResource::handleLoadCurveFloat);
    m_handlersByType["DataInt"] = KeyframeLoadDelegate(this, &AnimationResource::handleLoadDataInt);
}

// Reads the stream, parses it and adds the actions one by one with their clips. Actions and clips
// added before an error stay in the animation, so a result of false does not mean that it is
// unchanged.
bool AnimationResource::loadAnimationJSON(game::Animation* animation, io::InputStream* in)
{
    if (!animation || !in)
    {
        Debug::printf("loadAnimationJSON( [" ADDRESS "], [" ADDRESS "] ) - Error: Invalid argument(s).\n",
                      address(animation), address(in));
        return false;
    }

    // Only what the stream reports as available now is read. Zero or a negative count gives an
    // empty buffer and skips the read; the parser then finds nothing and the load fails with the
    // message below.
    int const available = in->available();
    std::vector<char> text(available > 0 ? static_cast<std::size_t>(available) : 0);
    int const size = text.empty() ? 0 : io::readUpTo(*in, text.data(), static_cast<int>(text.size()));
    // The buffer has no terminator; cJSON also refuses nesting deeper than CJSON_NESTING_LIMIT.
    std::unique_ptr<cJSON, TreeDeleter> const tree(cJSON_ParseWithLength(text.data(), static_cast<std::size_t>(size)));
    if (!tree)
    {
        Debug::printf("loadAnimationJSON( [" ADDRESS "], [" ADDRESS "] ) - Error: No json content found.\n",
                      address(animation), address(in));
        return false;
    }

    // The first member is taken as the animation whatever its key is; members after it are not
    // looked at.
    json::Object const source = json::Object(tree.get()).getFirst();
    if (source.isValid())
        Debug::printf("Animation == %s\n", source.getName().c_str());
    // An invalid source is not refused by itself; the type test on its first child covers that
    // case.
    json::Object const actions = source.getFirst();
    if (!actions.isType(json::OBJECT))
    {
        Debug::printf("loadAnimationJSON( [" ADDRESS "], [" ADDRESS "] ) - Error: No valid source for loading "
                      "animation found.\n",
                      address(animation), address(in));
        return false;
    }
    Debug::printf("actions == %s\n", actions.getName().c_str());

    for (json::Object action = actions.getFirst(); action.isValid(); action = action.getNext())
    {
        std::string const name = action.getName();
        Debug::printf("action[%s]\n", name.c_str());
        if (name.empty())
        {
            Debug::printf("loadAnimationJSON( [" ADDRESS "], [" ADDRESS "] ) - Error: Action without a name.\n",
                          address(animation), address(in));
            return false;
        }
        // The action must exist before its clips, since addClip needs its index. An action without
        // clips is added too and stays empty.
        int const index = animation->addAction(name);
        for (json::Object clipSource = action.getFirst(); clipSource.isValid(); clipSource = clipSource.getNext())
        {
            // The clip is owned here until it is complete, so one that fails to load is destroyed
            // and does not reach the animation.
            std::unique_ptr<Clip> clip(new Clip());
            if (!loadClipJSON(clipSource, clip.get()))
            {
                Debug::printf("loadAnimationJSON( [" ADDRESS "], [" ADDRESS "] ) - Error: Failed to load "
                              "animation::Clip.\n",
                              address(animation), address(in));
                return false;
            }
            animation->addClip(index, std::move(clip));
        }
    }
    return true;
}

// Fills a clip from one member of an action: the key becomes the clip's name, and the children of
// its first member become timelines. An empty first member is accepted and gives a clip without
// timelines.
bool AnimationResource::loadClipJSON(json::Object object, Clip* clip)
{
    if (!object.isType(json::OBJECT))
    {
        Debug::printf("loadClipJSON( ., [" ADDRESS "] ) - Error: No valid source for loading animation::Clip found\n",
                      address(clip));
        return false;
    }
    clip->setName(object.getName());
    Debug::printf("name = %s\n", clip->getName().c_str());

    json::Object const timelines = object.getFirst();
    if (!timelines.isValid())
    {
        Debug::printf("loadClipJSON( ., [" ADDRESS "] ) - Error: No valid 'timelines' object found for '%s'.\n",
                      address(clip), clip->getName().c_str());
        return false;
    }
    Debug::printf("timelines == %s\n", timelines.getName().c_str());
    for (json::Object timeline = timelines.getFirst(); timeline.isValid(); timeline = timeline.getNext())
    {
        if (!loadTimelineJSON(timeline, clip))
        {
            Debug::printf("loadTimelineJSON( ., [" ADDRESS "] ) - Error: Failed to load animation::Timeline<>.\n",
                          address(clip));
            return false;
        }
    }
    return true;
}

// Reads one timeline, whose key is its usage and whose first three members must be a type string,
// a duration number and the keyframe array. For example "CurveFloat", 2 and [[0, 1, 0]] give a
// float curve of duration 2 with one key at time 0, value 1 and tangent 0.
bool AnimationResource::loadTimelineJSON(json::Object object, Clip* clip)
{
    std::string const usage = object.getName();
    Debug::printf("usage = '%s'\n", usage.c_str());

    json::Object const typeSource = object.getFirst();
    if (!typeSource.isType(json::STRING))
    {
        Debug::printf("loadTimelineJSON( local, [" ADDRESS "] ) - Error: No valid 'type' found for timeline '%s'.\n",
                      address(clip), usage.c_str());
        return false;
    }
    std::string const type = typeSource.getString();
    Debug::printf("type = '%s'\n", type.c_str());

    // A type name that createTimeline does not know gives null. Otherwise the timeline is owned
    // here, so the error returns below free it.
    std::unique_ptr<TimelineBase> timeline = game::Animation::createTimeline(type);
    if (!timeline)
    {
        Debug::printf("loadTimelineJSON( local, [" ADDRESS "] ) - Error: Could not create timeline of type '%s'.\n",
                      address(clip), type.c_str());
        return false;
    }
    Debug::printf("base = " ADDRESS "\n", address(timeline.get()));

    json::Object const duration = typeSource.getNext();
    if (!duration.isType(json::NUMBER))
    {
        Debug::printf("loadTimelineJSON( local, [" ADDRESS "] ) - Error: No valid 'duration' found for timeline "
                      "'%s'.\n",
                      address(clip), usage.c_str());
        return false;
    }
    timeline->setDuration(duration.getFloat());
    Debug::printf("duration = %f\n", static_cast<double>(timeline->getDuration()));

    json::Array const keyframes(duration.getNext());
    if (!keyframes.isValid())
    {
        Debug::printf("loadTimelineJSON( local, [" ADDRESS "] ) - Error: No valid keyframes array found for timeline "
                      "'%s'.\n",
                      address(clip), usage.c_str());
        return false;
    }
    Debug::printf("%s keyframes " ADDRESS "\n", timeline->getType(), address(timeline.get()));
    // Ownership moves on with this call, so the timeline must not be used after it; the logging
    // above has to come first.
    return addTimelineToClipJSON(type, keyframes, clip, usage, std::move(timeline));
}

// Takes over the timeline, fills it, and passes it to the clip only if it can play. On failure the
// timeline is freed when the function returns, and the clip does not get it.
bool AnimationResource::addTimelineToClipJSON(std::string const& type, json::Array keyframes, Clip* clip,
                                              std::string const& usage, std::unique_ptr<TimelineBase> timeline)
{
    if (!loadKeyframesJSON(usage, type, keyframes, timeline.get()))
        return false;
    // Tested only after the keyframes are in, so that the check sees the finished timeline and not
    // just its duration.
    if (!timeline->isPlayable())
    {
        Debug::printf("addTimelineToClipJSON( ., [" ADDRESS "] ) - Error: Timeline '%s' cannot play: a loop "
                      "shorter than %g seconds or a number that is not finite.\n",
                      address(clip), usage.c_str(), static_cast<double>(TimelineBase::MIN_LOOP_DURATION));
        return false;
    }
    // A null from add counts as failure; it is not logged here but by loadClipJSON, which sees the
    // false.
    return clip->add(usage, std::move(timeline)) != nullptr;
}

// Feeds the keyframes to one handler in file order and stops at the first bad one. Handlers return
// nothing, so success is judged by the number of keys in the timeline.
bool AnimationResource::loadKeyframesJSON(std::string const& usage, std::string const& type, json::Array keyframes,
                                          TimelineBase* timeline)
{
    // One lookup serves the whole array, since usage and type do not change within it. It runs for
    // an empty array too, so even then the type needs a handler.
    KeyframeLoadDelegate const handler = s_animationResource.findKeyframeLoadHandler(usage, type);
    int index = 0;
    for (json::Object keyframe = keyframes.getFirst(); keyframe.isValid(); keyframe = keyframe.getNext(), ++index)
    {
        json::Object const time = timeOf(keyframe);
        if (!time.isType(json::NUMBER))
        {
            Debug::printf("loadKeyframesJSON( ., [" ADDRESS "] ) - Error: Keyframe %d of timeline '%s' has no "
                          "time.\n",
                          address(timeline), index, usage.c_str());
            return false;
        }
        // The handlers repeat this test but drop the key silently; testing here as well gives the
        // log the exact reason.
        if (!follows(*timeline, time.getFloat()))
        {
            Debug::printf("loadKeyframesJSON( ., [" ADDRESS "] ) - Error: Keyframe %d of timeline '%s' comes "
                          "before the keyframe before it.\n",
                          address(timeline), index, usage.c_str());
            return false;
        }
        int const count = timeline->getKeyframeCount();
        handler(keyframe, timeline);
        // A handler that rejects a keyframe returns without adding it. With 3 keys before the call
        // there must be exactly 4 after it.
        if (timeline->getKeyframeCount() != count + 1)
        {
            Debug::printf("loadKeyframesJSON( ., [" ADDRESS "] ) - Error: Keyframe %d of timeline '%s' is not a "
                          "valid '%s' keyframe.\n",
                          address(timeline), index, usage.c_str(), type.c_str());
            return false;
        }
    }
    return true;
}

// Prefers a handler entered for the usage, but only if it was entered with the same type, as it
// would otherwise meet a timeline class it cannot cast. An entry for a usage with type CurveFloat2
// is thus passed over when that usage comes with CurveFloat, and the handler for the type is
// taken.
AnimationResource::KeyframeLoadDelegate AnimationResource::findKeyframeLoadHandler(std::string const& usage,
                                                                                   std::string const& type) const
{
    auto const byUsage = m_handlersByUsage.find(usage);
    if (byUsage != m_handlersByUsage.end() && byUsage->second.first == type)
        return byUsage->second.second;
    auto const byType = m_handlersByType.find(type);
    // Unknown type names in the JSON have already failed at createTimeline, so a miss here means
    // that a known type has no entry in the constructor. The iterator is dereferenced right after,
    // so the entry must exist.
    ORV_ASSERT(byType != m_handlersByType.end() &&
               "AnimationResource::findKeyFrameLoadHandler() - Suitable handler not found.");
    return byType->second;
}

// Adds one key of the form [time, value pair, tangent pair]: [0.5, [1, 2], [0, 0]] becomes time
// 0.5, value (1, 2) and tangent (0, 0). When the timeline class, an element or the time does not
// fit, it returns without adding, which loadKeyframesJSON notices by the count.
void AnimationResource::handleLoadCurveFloat2(json::Object keyframe, TimelineBase* timeline)
{
    TimelineCurve<math::float2>* const curve = dynamic_cast<TimelineCurve<math::float2>*>(timeline);
    json::Object const time = timeOf(keyframe);
    json::Object const value = time.getNext();
    json::Object const tangent = value.getNext();
    CurveKeyframe<math::float2> frame{time.getFloat(), math::float2(), math::float2()};
    // The order matters: curve is tested before follows dereferences it, and the readPair calls
    // come last because they write into the frame.
    if (!curve || !time.isType(json::NUMBER) || !tangent.isValid() || !follows(*curve, frame.time) ||
        !readPair(value, frame.value) || !readPair(tangent, frame.tangent))
        return;
    Debug::printf("keyframe[%d] = { %f, { %f, %f },{ %f, %f } }\n", curve->getKeyframeCount(),
                  static_cast<double>(frame.time), static_cast<double>(frame.value.x),
                  static_cast<double>(frame.value.y), static_cast<double>(frame.tangent.x),
                  static_cast<double>(frame.tangent.y));
    curve->addFrame(frame);
}

// Adds one key of three plain numbers: [1.5, 10, 0] becomes time 1.5, value 10 and tangent 0.
// Elements after the third are ignored, and a keyframe that does not fit is left out as in
// handleLoadCurveFloat2.
void AnimationResource::handleLoadCurveFloat(json::Object keyframe, TimelineBase* timeline)
{
    TimelineCurve<float>* const curve = dynamic_cast<TimelineCurve<float>*>(timeline);
    json::Object const time = timeOf(keyframe);
    json::Object const value = time.getNext();
    json::Object const tangent = value.getNext();
    if (!curve || !time.isType(json::NUMBER) || !value.isType(json::NUMBER) || !tangent.isType(json::NUMBER) ||
        !follows(*curve, time.getFloat()))
        return;
    CurveKeyframe<float> const frame{time.getFloat(), value.getFloat(), tangent.getFloat()};
    Debug::printf("keyframe[%d] = { %f, %f, %f }\n", curve->getKeyframeCount(), static_cast<double>(frame.time),
                  static_cast<double>(frame.value), static_cast<double>(frame.tangent));
    curve->addFrame(frame);
}

// Adds one key of time and integer value, without a tangent: [2, 7] becomes time 2 and value 7.
// Elements after the second are ignored.
void AnimationResource::handleLoadDataInt(json::Object keyframe, TimelineBase* timeline)
{
    TimelineDiscrete<int>* const steps = dynamic_cast<TimelineDiscrete<int>*>(timeline);
    json::Object const time = timeOf(keyframe);
    json::Object const value = time.getNext();
    // The cast gives null for any other timeline class, so steps is tested before follows uses it.
    if (!steps || !time.isType(json::NUMBER) || !value.isType(json::NUMBER) || !follows(*steps, time.getFloat()))
        return;
    DiscreteKeyframe<int> const frame{time.getFloat(), value.getInt()};
    Debug::printf("keyframe[%d] = { %f, %d }\n", steps->getKeyframeCount(), static_cast<double>(frame.time),
                  frame.value);
    steps->addFrame(frame);
}
} // namespace mockup
