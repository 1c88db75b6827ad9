/*
 * Checks how animation JSON is loaded into actions, clips and timelines, and what the loader logs
 * on the way. load() feeds a text to the loader and keeps its standard output in m_log; tests then
 * read the result from m_animation through clip() and timeline(), or the failures from m_log
 * through errorLines(). The log's wording and order are part of what is checked. Every load() goes
 * into the current m_animation, so a test that loads several files puts a new one in place before
 * each.
 */
#include <game/Animation.h>
#include <game/animation/Clip.h>
#include <game/animation/StateBase.h>
#include <game/animation/TimelineCurve.h>
#include <game/animation/TimelineDiscrete.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Ptr.h>
#include <mockup/AnimationResource.h>
#include <cJSON.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using game::Animation;
using game::animation::Clip;
using game::animation::CurveKeyframe;
using game::animation::DiscreteKeyframe;
using game::animation::TimelineBase;
using game::animation::TimelineCurve;
using game::animation::TimelineDiscrete;
using mockup::AnimationResource;

namespace
{
/** Every address in a log as "ADDR", since heap addresses differ from run to run. */
std::string withoutAddresses(std::string const& log)
{
    auto const hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); };
    std::string out;
    for (std::size_t i = 0; i < log.size();)
    {
        std::size_t end = i;
        while (end < log.size() && hex(log[end]))
            ++end;
        // Eight digits or more count as an address, which takes in a null printed as 00000000.
        // Shorter runs are copied: "1.000000" splits at the point into runs of one and six digits
        // and stays readable.
        if (end - i >= 8)
            out += "ADDR";
        else
            out.append(log, i, std::max<std::size_t>(end - i, 1));
        // At a character that is no hex digit, end equals i. The step of at least one, here and in
        // the copy above, carries that character over and keeps the loop moving.
        i = std::max(end, i + 1);
    }
    return out;
}

// The lines that hold "Error:", in log order and with addresses masked. Each keeps its line feed,
// so expected lines must end in one too.
std::vector<std::string> errorLines(std::string const& log)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < log.size())
    {
        std::size_t end = log.find('\n', start);
        // Moves past the line feed, or to the end of the log when the last line has none, so that
        // line is still looked at.
        end = end == std::string::npos ? log.size() : end + 1;
        std::string const line = log.substr(start, end - start);
        if (line.find("Error:") != std::string::npos)
            lines.push_back(withoutAddresses(line));
        start = end;
    }
    return lines;
}

/** An action "walk" with one clip "body" holding the timelines given (the inside of an object). */
std::string walkWith(std::string const& timelines)
{
    // The six closing braces match the six opened before the timelines. The argument is one or
    // more whole entries, such as "x": [...], separated by commas.
    return R"({"anim": {"actions": {"walk": {"body": {"timelines": {)" + timelines + "}}}}}}";
}

class AnimationResourceTest : public ::testing::Test
{
protected:
    lang::Ptr<Animation> m_animation = new Animation();
    std::string m_log;

    /** Loads the text (a stream of exactly its bytes, no terminator) and keeps the log. */
    bool load(std::string const& text)
    {
        std::vector<char> const bytes(text.begin(), text.end());
        io::ByteArrayInputStream in(bytes.data(), static_cast<int>(bytes.size()));
        ::testing::internal::CaptureStdout();
        // The result is held in a variable so that the capture ends on success and failure alike.
        bool const loaded = AnimationResource::loadAnimationJSON(m_animation.ptr(), &in);
        m_log = ::testing::internal::GetCapturedStdout();
        return loaded;
    }

    // A name that is not found fails the test and gives null, so the -1 from findAction() does not
    // go on to getActionClip().
    Clip* clip(std::string const& action, int index) const
    {
        int const id = m_animation->findAction(action);
        EXPECT_GE(id, 0) << action;
        return id < 0 ? nullptr : m_animation->getActionClip(id, index);
    }

    // The cast gives null for a timeline of another kind, so asking for TimelineCurve<float> also
    // checks which class the loader chose for the type name in the file. A null clip fails the
    // test and gives null as well.
    template <class Kind>
    Kind const* timeline(Clip* clip, std::string const& usage) const
    {
        EXPECT_NE(clip, nullptr);
        return clip ? dynamic_cast<Kind const*>(clip->findTimeline(usage)) : nullptr;
    }
};

// A timeline is an array of type, duration and keyframes; anything after these, like "ignored"
// here, is passed over. A curve keyframe is time, value and tangent, a DataInt one just time and
// value.
TEST_F(AnimationResourceTest, MinimalFileLoadsActionsClipsAndTimelines)
{
    ASSERT_TRUE(load(R"({
        "hero": {
            "actions": {
                "walk": {
                    "body": {
                        "timelines": {
                            "translation": ["CurveFloat2", 2, [[0, [1, 2], [0, 0]], [1.5, [3, 4], [0.5, -0.5]]]],
                            "rotation": ["CurveFloat", 0.5, [[0, 0, 1], [1, 3.5, 0]], "ignored"]
                        }
                    },
                    "legs": {"timelines": {"sprite": ["DataInt", 1, [[0, 4], [0.25, 2.7]]]}}
                },
                "idle": {}
            }
        }
    })"));

    ASSERT_EQ(m_animation->getActionCount(), 2);
    EXPECT_EQ(m_animation->getActionName(0), "walk");
    EXPECT_EQ(m_animation->getActionName(1), "idle");
    EXPECT_EQ(m_animation->getActionClipCount(0), 2);
    // An action without clips is still added, so "idle" counts among the two actions.
    EXPECT_EQ(m_animation->getActionClipCount(1), 0);

    Clip* body = clip("walk", 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getName(), "body");
    ASSERT_EQ(body->getStates().size(), 2u);
    EXPECT_EQ(body->getStates()[0].name, "translation");
    EXPECT_EQ(body->getStates()[1].name, "rotation");

    auto const* path = timeline<TimelineCurve<math::float2>>(body, "translation");
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->getKeyframeCount(), 2);
    EXPECT_EQ(path->getKeyframe(0).value, math::float2(1, 2));
    EXPECT_EQ(path->getKeyframe(1).time, 1.5f);
    EXPECT_EQ(path->getKeyframe(1).value, math::float2(3, 4));
    EXPECT_EQ(path->getKeyframe(1).tangent, math::float2(0.5f, -0.5f));
    // The later of the file's duration and the last key's time wins: 2 against 1.5 here, and 1
    // against 0.5 for the rotation below.
    EXPECT_EQ(path->getDuration(), 2.0f) << "the file's duration is longer than the keys";

    auto const* turn = timeline<TimelineCurve<float>>(body, "rotation");
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->getKeyframeCount(), 2);
    EXPECT_EQ(turn->getKeyframe(0).tangent, 1.0f);
    EXPECT_EQ(turn->getKeyframe(1).value, 3.5f);
    EXPECT_EQ(turn->getDuration(), 1.0f) << "the last key is later than the file's duration";

    Clip* legs = clip("walk", 1);
    ASSERT_NE(legs, nullptr);
    EXPECT_EQ(legs->getName(), "legs");
    auto const* frames = timeline<TimelineDiscrete<int>>(legs, "sprite");
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->getKeyframeCount(), 2);
    EXPECT_EQ(frames->getKeyframe(0).value, 4);
    EXPECT_EQ(frames->getKeyframe(1).value, 2) << "the integer value of 2.7";

    EXPECT_TRUE(errorLines(m_log).empty()) << m_log;
}

// The timelines sit under "tl" here, which shows that the object need not be called "timelines";
// the log repeats the name it was found under.
TEST_F(AnimationResourceTest, LogsEachLevelInFileOrder)
{
    ASSERT_TRUE(load(R"({"hero": {"actions": {"walk": {"body": {"tl": {
        "x": ["CurveFloat", 1, [[0, 1, 2]]],
        "p": ["CurveFloat2", 1, [[0.5, [1, 2], [3, 4]]]],
        "s": ["DataInt", 1, [[0, 7]]]}}}}}})"));
    // The whole log is compared, with nothing but addresses masked, so a message added, dropped or
    // moved in the loader fails here. Numbers print with six decimals, except the DataInt value,
    // which prints as an integer.
    EXPECT_EQ(withoutAddresses(m_log), "Animation == hero\n"
                                       "actions == actions\n"
                                       "action[walk]\n"
                                       "name = body\n"
                                       "timelines == tl\n"
                                       "usage = 'x'\n"
                                       "type = 'CurveFloat'\n"
                                       "base = ADDR\n"
                                       "duration = 1.000000\n"
                                       "CurveFloat keyframes ADDR\n"
                                       "keyframe[0] = { 0.000000, 1.000000, 2.000000 }\n"
                                       "usage = 'p'\n"
                                       "type = 'CurveFloat2'\n"
                                       "base = ADDR\n"
                                       "duration = 1.000000\n"
                                       "CurveFloat2 keyframes ADDR\n"
                                       "keyframe[0] = { 0.500000, { 1.000000, 2.000000 },{ 3.000000, 4.000000 } }\n"
                                       "usage = 's'\n"
                                       "type = 'DataInt'\n"
                                       "base = ADDR\n"
                                       "duration = 1.000000\n"
                                       "DataInt keyframes ADDR\n"
                                       "keyframe[0] = { 0.000000, 7 }\n");
}

TEST_F(AnimationResourceTest, AddressesPrintInFull)
{
    // A made-up address above 32 bits: the log shows all of it.
    io::InputStream* const stream = reinterpret_cast<io::InputStream*>(static_cast<std::uintptr_t>(0x12345678abcULL));
    ::testing::internal::CaptureStdout();
    // The made-up stream is never read, because the null animation is refused first. The output is
    // compared unmasked, since withoutAddresses() would hide the digits in question: null is
    // padded to eight digits, and the eleven of the stream's address are neither padded nor cut.
    EXPECT_FALSE(AnimationResource::loadAnimationJSON(nullptr, stream));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "loadAnimationJSON( [00000000], [12345678abc] ) - Error: Invalid argument(s).\n");
}

// A pair that is not an array of two becomes zero and the load still succeeds; three numbers are
// not cut down to the first two. A pair of the right size with a string in it is refused instead,
// as BadFilesAreRefusedWithTheirMessage shows.
TEST_F(AnimationResourceTest, CurveFloat2PairsOfAnotherSizeReadAsZero)
{
    struct Case
    {
        char const* pair;
        math::float2 value;
    } const cases[] = {
        {"[1, 2]", math::float2(1, 2)},
        {"[1, 2, 3]", math::float2(0, 0)},
        {"[1]", math::float2(0, 0)},
        {"[]", math::float2(0, 0)},
        {"7", math::float2(0, 0)},
    };
    for (Case const& c : cases)
    {
        // A new animation for each case, so that clip("walk", 0) cannot find anything left by an
        // earlier one.
        m_animation = new Animation();
        // The same text is used for the value and the tangent of the keyframe, hence the one
        // expected value for both checks.
        ASSERT_TRUE(load(walkWith(std::string(R"("translation": ["CurveFloat2", 1, [[0, )") + c.pair +
                                  ", " + c.pair + "]]]")))
            << c.pair << "\n"
            << m_log;
        auto const* path = timeline<TimelineCurve<math::float2>>(clip("walk", 0), "translation");
        ASSERT_NE(path, nullptr) << c.pair;
        EXPECT_EQ(path->getKeyframe(0).value, c.value) << c.pair;
        EXPECT_EQ(path->getKeyframe(0).tangent, c.value) << c.pair;
    }
}

// The failure travels outwards, and each level logs its own line: first the unknown type, then the
// timeline, then the clip.
TEST_F(AnimationResourceTest, UnknownTimelineTypeLogsThreeFailuresInOrder)
{
    EXPECT_FALSE(load(walkWith(R"("rotation": ["Bezier", 1, [[0, 0, 0]]])")));
    std::vector<std::string> const expected = {
        "loadTimelineJSON( local, [ADDR] ) - Error: Could not create timeline of type 'Bezier'.\n",
        "loadTimelineJSON( ., [ADDR] ) - Error: Failed to load animation::Timeline<>.\n",
        "loadAnimationJSON( [ADDR], [ADDR] ) - Error: Failed to load animation::Clip.\n",
    };
    EXPECT_EQ(errorLines(m_log), expected) << m_log;
}

// Each file is refused with its own message, without crashing, hanging or reading past the text.
TEST_F(AnimationResourceTest, BadFilesAreRefusedWithTheirMessage)
{
    // Brackets that match, but 2000 deep. cJSON stops at its nesting limit, 1000 unless set
    // otherwise, and reports a parse failure, so this case gets the same message as text that is
    // not JSON.
    std::string const deep = std::string(2000, '[') + std::string(2000, ']');
    // The rows go from the outside in: the text, the action, the clip, the timeline's type,
    // duration and keyframes, and last whether it can play. 1e999 is too large for a double and
    // reads as infinity, so value, time and duration each get a row that is not finite. These are
    // refused with the same message as a length that is zero or negative.
    struct Case
    {
        std::string text;
        // Looked for inside the first error line, so a part of the message is enough. Outer levels
        // may log further lines after it, which are not compared.
        char const* message;
    } const cases[] = {
        {"", "Error: No json content found."},
        {"not json", "Error: No json content found."},
        {R"({"anim": {"actions": {"walk": )", "Error: No json content found."},
        {deep, "Error: No json content found."},
        {"{}", "Error: No valid source for loading animation found."},
        {"[]", "Error: No valid source for loading animation found."},
        {"17", "Error: No valid source for loading animation found."},
        {R"({"anim": 5})", "Error: No valid source for loading animation found."},
        {R"({"anim": {"actions": []}})", "Error: No valid source for loading animation found."},
        {R"({"anim": {"actions": {"": {}}}})", "Error: Action without a name."},
        {R"({"anim": {"actions": {"walk": {"body": 5}}}})",
         "Error: No valid source for loading animation::Clip found\n"},
        {R"({"anim": {"actions": {"walk": {"body": {}}}}})", "Error: No valid 'timelines' object found for 'body'."},
        {walkWith(R"("x": {})"), "Error: No valid 'type' found for timeline 'x'."},
        {walkWith(R"("x": [5, 1, []])"), "Error: No valid 'type' found for timeline 'x'."},
        {walkWith(R"("x": ["CurveFloat"])"), "Error: No valid 'duration' found for timeline 'x'."},
        {walkWith(R"("x": ["CurveFloat", "1", []])"), "Error: No valid 'duration' found for timeline 'x'."},
        {walkWith(R"("x": ["CurveFloat", 1])"), "Error: No valid keyframes array found for timeline 'x'."},
        {walkWith(R"("x": ["CurveFloat", 1, {}])"), "Error: No valid keyframes array found for timeline 'x'."},
        {walkWith(R"("x": ["CurveFloat", 1, [5]])"), "Error: Keyframe 0 of timeline 'x' has no time."},
        {walkWith(R"("x": ["CurveFloat", 1, [[]]])"), "Error: Keyframe 0 of timeline 'x' has no time."},
        {walkWith(R"("x": ["CurveFloat", 1, [["0", 1, 1]]])"), "Error: Keyframe 0 of timeline 'x' has no time."},
        {walkWith(R"("x": ["CurveFloat", 1, [[0, 1]]])"),
         "Error: Keyframe 0 of timeline 'x' is not a valid 'CurveFloat' keyframe."},
        {walkWith(R"("x": ["CurveFloat", 1, [[0, 1, 1], [0.5, 1, "1"]]])"),
         "Error: Keyframe 1 of timeline 'x' is not a valid 'CurveFloat' keyframe."},
        {walkWith(R"("x": ["CurveFloat2", 1, [[0, [1, 2]]]])"),
         "Error: Keyframe 0 of timeline 'x' is not a valid 'CurveFloat2' keyframe."},
        {walkWith(R"("x": ["CurveFloat2", 1, [[0, [1, "2"], [0, 0]]]])"),
         "Error: Keyframe 0 of timeline 'x' is not a valid 'CurveFloat2' keyframe."},
        {walkWith(R"("x": ["DataInt", 1, [[0]]])"),
         "Error: Keyframe 0 of timeline 'x' is not a valid 'DataInt' keyframe."},
        {walkWith(R"("x": ["DataInt", 1, [[0, null]]])"),
         "Error: Keyframe 0 of timeline 'x' is not a valid 'DataInt' keyframe."},
        {walkWith(R"("x": ["CurveFloat", 2, [[0, 0, 0], [1, 0, 0], [0.5, 0, 0]]])"),
         "Error: Keyframe 2 of timeline 'x' comes before the keyframe before it."},
        {walkWith(R"("x": ["DataInt", 0, [[0, 1]]])"), "Error: Timeline 'x' cannot play"},
        {walkWith(R"("x": ["DataInt", -3, []])"), "Error: Timeline 'x' cannot play"},
        {walkWith(R"("x": ["CurveFloat", 1, [[0, 1e999, 0]]])"), "Error: Timeline 'x' cannot play"},
        {walkWith(R"("x": ["CurveFloat", 1, [[1e999, 0, 0]]])"), "Error: Timeline 'x' cannot play"},
        {walkWith(R"("x": ["CurveFloat", 1e999, []])"), "Error: Timeline 'x' cannot play"},
    };
    for (Case const& c : cases)
    {
        m_animation = new Animation();
        // Only the first 80 characters are printed on failure, as the nested case alone is 4000
        // long.
        EXPECT_FALSE(load(c.text)) << c.text.substr(0, 80);
        std::vector<std::string> const errors = errorLines(m_log);
        // Has to be an ASSERT: with no error line, errors[0] below would read past the end of an
        // empty vector.
        ASSERT_FALSE(errors.empty()) << c.text.substr(0, 80);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.text.substr(0, 80) << "\n" << m_log;
    }
}

// The load follows file order. "idle" and the clip "body" of "walk" are complete before "legs"
// fails at its second timeline, "b"; after that "c", "arms" and "run" must not be touched.
TEST_F(AnimationResourceTest, FirstFailingTimelineStopsTheClipAndTheLoad)
{
    EXPECT_FALSE(load(R"({"anim": {"actions": {
        "idle": {"body": {"tl": {"x": ["CurveFloat", 1, [[0, 0, 0]]]}}},
        "walk": {
            "body": {"tl": {"x": ["CurveFloat", 1, [[0, 0, 0]]]}},
            "legs": {"tl": {"a": ["CurveFloat", 1, [[0, 0, 0]]], "b": ["Nothing", 1, []], "c": ["CurveFloat", 1, []]}},
            "arms": {"tl": {"x": ["CurveFloat", 1, [[0, 0, 0]]]}}
        },
        "run": {}
    }}})"));

    // What came before the failure stays; nothing after it is read.
    ASSERT_EQ(m_animation->getActionCount(), 2);
    EXPECT_EQ(m_animation->getActionClipCount(m_animation->findAction("idle")), 1);
    // "legs" had a good timeline before the bad one, yet it is not among the clips: a clip whose
    // timelines do not all load is not added. The action it belongs to stays.
    ASSERT_EQ(m_animation->getActionClipCount(m_animation->findAction("walk")), 1);
    EXPECT_EQ(clip("walk", 0)->getName(), "body");
    EXPECT_EQ(m_animation->findAction("run"), -1);
    // Each timeline logs its usage as it is read, so the absence of this line shows that the
    // loader stopped at "b".
    EXPECT_EQ(m_log.find("usage = 'c'"), std::string::npos) << m_log;
}

// cJSON keeps both entries of a repeated key, so the loader meets "walk" twice. The second takes
// the place of the first: one action with one clip is left, not one action with two.
TEST_F(AnimationResourceTest, ActionOfARepeatedNameKeepsTheLaterClips)
{
    ASSERT_TRUE(load(R"({"anim": {"actions": {
        "walk": {"first": {"tl": {"x": ["CurveFloat", 1, [[0, 0, 0]]]}}},
        "walk": {"second": {"tl": {"x": ["CurveFloat", 1, [[0, 0, 0]]]}}}
    }}})"));
    ASSERT_EQ(m_animation->getActionCount(), 1);
    ASSERT_EQ(m_animation->getActionClipCount(0), 1);
    EXPECT_EQ(clip("walk", 0)->getName(), "second");
}

// Called on their own, the handlers still never reach addFrame's order assertion or read another kind.
TEST_F(AnimationResourceTest, HandlersAddOnlyInOrderKeyframesToTheirOwnKind)
{
    // The trees are freed by cJSON_Delete when the test ends. They have to last until the handlers
    // have run, as the handlers are given the plain pointers.
    std::unique_ptr<cJSON, void (*)(cJSON*)> const later(cJSON_Parse("[1, 5, 0]"), cJSON_Delete);
    std::unique_ptr<cJSON, void (*)(cJSON*)> const earlier(cJSON_Parse("[0.5, 6, 0]"), cJSON_Delete);
    // The handler is found by usage and type name, but it can be called with any timeline, which
    // the third call below makes use of.
    AnimationResource::KeyframeLoadDelegate const handler =
        mockup::s_animationResource.findKeyframeLoadHandler("rotation", "CurveFloat");
    TimelineCurve<float> curve;
    TimelineDiscrete<int> steps;

    ::testing::internal::CaptureStdout();
    // The order of the calls matters: the key at time 1 goes in, the one at 0.5 then comes too
    // early and is dropped, and the last call hands an integer timeline to the handler for float
    // curves, which must leave it empty.
    handler(mockup::json::Object(later.get()), &curve);
    handler(mockup::json::Object(earlier.get()), &curve);
    handler(mockup::json::Object(later.get()), &steps);
    ::testing::internal::GetCapturedStdout();

    ASSERT_EQ(curve.getKeyframeCount(), 1);
    // The value 5 belongs to the key at time 1, so it was the first key that stayed and not the
    // earlier one with 6 that replaced it.
    EXPECT_EQ(curve.getKeyframe(0).value, 5.0f);
    EXPECT_EQ(steps.getKeyframeCount(), 0);
}
} // namespace
