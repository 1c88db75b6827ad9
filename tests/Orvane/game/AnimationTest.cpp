/*
 * Checks how an Animation plays its clips on a tree of entities. The fixture builds the tree and
 * refreshes the animation, which gives it one target per entity; the tests then add actions made
 * of clips, play one and look at transforms, targets and handler logs. playAction binds a clip to
 * the target whose entity bears the clip's name, finds a handler for each usage and seeks to 0.
 * update moves the targets' time on, and apply carries that time to the clips and runs the
 * handlers.
 */
#include <game/AnimatedSprite.h>
#include <game/Animation.h>
#include <game/AnimationSystemComponent.h>
#include <game/Entity.h>
#include <game/Sprite.h>
#include <game/animation/Clip.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using game::Animation;
using game::AnimationSystemComponent;
using game::Entity;
using game::Transform;
using game::animation::Clip;
using game::animation::CurveKeyframe;
using game::animation::DiscreteKeyframe;
using game::animation::StateBase;
using game::animation::TimelineBase;
using game::animation::TimelineCurve;
using game::animation::TimelineDiscrete;
using lang::Ptr;

namespace
{
float const PI = 3.14159265358979f;

// A curve from 0 at time 0 to the value at time 1, with zero tangents; clamped, so a time
// past 1 keeps the value.
std::unique_ptr<TimelineBase> ramp(float to)
{
    std::unique_ptr<TimelineCurve<float>> c(new TimelineCurve<float>());
    // With both tangents zero the curve is to * (3t^2 - 2t^3), so time 0.5 gives half of the end
    // value and time 0.2 gives 0.104 of it. The expected angles below rest on this shape.
    c->addFrame(CurveKeyframe<float>{0, 0, 0});
    c->addFrame(CurveKeyframe<float>{1, to, 0});
    c->setWrapMode(TimelineBase::WRAP_CLAMP);
    return std::unique_ptr<TimelineBase>(c.release());
}

// The lone key at time 0 gives the value at any time, so the seek to 0 in playAction already
// writes it and a test can check it without an update.
std::unique_ptr<TimelineBase> constant2(math::float2 const& value)
{
    std::unique_ptr<TimelineCurve<math::float2>> c(new TimelineCurve<math::float2>());
    c->addFrame(CurveKeyframe<math::float2>{0, value, math::float2()});
    c->setWrapMode(TimelineBase::WRAP_CLAMP);
    return std::unique_ptr<TimelineBase>(c.release());
}

// Value i from time i, each held for a second; clamped.
std::unique_ptr<TimelineBase> frames(std::vector<int> const& values)
{
    std::unique_ptr<TimelineDiscrete<int>> d(new TimelineDiscrete<int>());
    for (std::size_t i = 0; i < values.size(); ++i)
        d->addFrame(DiscreteKeyframe<int>{static_cast<float>(i), values[i]});
    // The last key starts at size - 1, so the duration is one second more to give that value its
    // full second: {0, 1} has keys at 0 and 1 and lasts 2.
    d->setDuration(static_cast<float>(values.size()));
    d->setWrapMode(TimelineBase::WRAP_CLAMP);
    return std::unique_ptr<TimelineBase>(d.release());
}

// The name has to equal that of the entity to move, and the usage picks the handler; both are
// matched when an action is played.
std::unique_ptr<Clip> clip(std::string const& name, std::string const& usage, std::unique_ptr<TimelineBase> timeline)
{
    std::unique_ptr<Clip> c(new Clip(name));
    c->add(usage, std::move(timeline));
    return c;
}

// Handlers that log "<entity> <usage> <tag>".
class Recorder
{
public:
    explicit Recorder(std::string const& tag) : m_tag(tag) {}

    std::vector<std::string> log;

    // Logs instead of touching the entity, so a usage routed here leaves the transform as it was,
    // unlike one served by the built-in handlers.
    void sprite(Entity* e, StateBase*) { log.push_back(e->name() + " sprite " + m_tag); }
    void rotation(Entity* e, StateBase*) { log.push_back(e->name() + " rotation " + m_tag); }

private:
    std::string m_tag;
};

// The animation system on "world"; the animation on "object", whose subtree is
// object (arm (hand), leg, "" ).
class AnimationTest : public ::testing::Test
{
protected:
    Ptr<Entity> world = new Entity("world");
    Ptr<AnimationSystemComponent> system = new AnimationSystemComponent();
    Ptr<Entity> object = new Entity("object");
    Ptr<Entity> arm = new Entity("arm");
    Ptr<Entity> hand = new Entity("hand");
    Ptr<Entity> leg = new Entity("leg");
    Ptr<Entity> unnamed = new Entity("");
    Ptr<Animation> animation = new Animation();

    AnimationTest()
    {
        world->addComponent(system);
        world->addChild(object);
        object->addChild(arm);
        arm->addChild(hand);
        object->addChild(leg);
        object->addChild(unnamed);
        object->addComponent(animation);
        // Comes last, because refresh looks up the system and lists the subtree as they are at
        // that moment: the tree has to be built and the animation attached first.
        animation->refresh();
    }

    Animation::Target const& target(Entity const* e) const
    {
        for (Animation::Target const& t : animation->getTargets())
        {
            if (t.entity == e)
                return t;
        }
        // Reports the failure without ending the test, then returns the first target just to have
        // a valid reference. That needs a non-empty list, which the refresh in the constructor
        // provides.
        ADD_FAILURE() << "no target " << e->name();
        return animation->getTargets().front();
    }

    float rotationOf(Entity const* e) const
    {
        // Reads the local transform, so a parent's rotation is left out. The angle is the
        // direction of the first column: (0, 1) gives PI / 2, and a positive scale of the column
        // does not change it.
        math::float3x4 const& m = e->getTransform().matrix();
        return std::atan2(m.m[1][0], m.m[0][0]);
    }

    // An action whose clips rotate each named entity from 0 to the angle in one second.
    int rotate(std::string const& action, std::vector<std::pair<std::string, float>> const& parts)
    {
        // For a name already in use this returns the old index with the clips dropped, so a loop
        // can call it again to get fresh clips.
        int const index = animation->addAction(action);
        for (auto const& p : parts)
            animation->addClip(index, clip(p.first, "rotation", ramp(p.second)));
        return index;
    }
};
} // namespace

TEST(AnimationFactory, CreatesEmptyTimelinesByTypeName)
{
    struct Case
    {
        char const* type;
        bool made;
    } const cases[] = {
        {"CurveFloat", true}, {"CurveFloat2", true}, {"DataInt", true},   {"curvefloat", false},
        {"", false},          {"curve_name", false}, {"CurveFloat ", false},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<TimelineBase> const t = Animation::createTimeline(c.type);
        ASSERT_EQ(t != nullptr, c.made) << c.type;
        if (!t)
            continue;
        EXPECT_EQ(t->getType(), std::string(c.type));
        EXPECT_EQ(t->getKeyframeCount(), 0);
        EXPECT_EQ(t->getDuration(), 0);
        EXPECT_EQ(t->getWrapMode(), TimelineBase::WRAP_LOOP);
    }
    EXPECT_NE(dynamic_cast<TimelineCurve<math::float2>*>(Animation::createTimeline("CurveFloat2").get()), nullptr);
    // Each call makes a new timeline.
    EXPECT_NE(Animation::createTimeline("DataInt"), Animation::createTimeline("DataInt"));
}

TEST_F(AnimationTest, ANewAnimationIsIdle)
{
    Ptr<Animation> fresh = new Animation();
    EXPECT_STREQ(fresh->name(), "Animation");
    EXPECT_EQ(fresh->getSystemId(), AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION);
    EXPECT_EQ(fresh->getPlayState(), Animation::PLAY_NONE);
    EXPECT_EQ(fresh->getCurrentAction(), -1);
    EXPECT_FALSE(fresh->isManual());
    EXPECT_TRUE(fresh->getTargets().empty());
    EXPECT_TRUE(fresh->hasHandler(AnimationSystemComponent::UPDATE));
    for (char const* usage : {"translation", "rotation", "scale", "sprite"})
        EXPECT_FALSE(fresh->findApplyHandler(usage, "any").empty()) << usage;
    EXPECT_TRUE(fresh->findApplyHandler("colour", "any").empty());
    // Seeking or updating before any play touches nothing.
    fresh->seek(1);
    fresh->update(1);
}

TEST_F(AnimationTest, RefreshJoinsTheSystemAndTargetsTheSubtree)
{
    EXPECT_EQ(animation->getSystem(), system.ptr());
    ASSERT_EQ(system->getComponents().size(), 1u);
    std::vector<Entity*> entities;
    for (Animation::Target const& t : animation->getTargets())
    {
        entities.push_back(t.entity);
        EXPECT_EQ(t.clip, nullptr);
        EXPECT_EQ(t.time, 0);
        EXPECT_TRUE(t.callbacks.empty());
    }
    // Depth first, parents before children, siblings in the order they were added: arm's child
    // hand comes before leg. The object itself is the first target, and the entity without a name
    // is listed as well.
    std::vector<Entity*> const expected = {object, arm, hand, leg, unnamed};
    EXPECT_EQ(entities, expected);
}

TEST_F(AnimationTest, ActionsByName)
{
    // Passed as raw pointers, these stay owned by the test, which is why b can be added again
    // after the action has dropped it.
    std::unique_ptr<Clip> const a = clip("arm", "rotation", ramp(1));
    std::unique_ptr<Clip> const b = clip("leg", "rotation", ramp(1));
    EXPECT_EQ(animation->addAction("walk", a.get()), 0);
    EXPECT_EQ(animation->addAction("run"), 1);
    animation->addClip(0, b.get());
    EXPECT_EQ(animation->getActionCount(), 2);
    EXPECT_EQ(animation->getActionName(1), "run");
    EXPECT_EQ(animation->findAction("run"), 1);
    EXPECT_EQ(animation->findAction("swim"), -1);
    EXPECT_EQ(animation->getActionClipCount(0), 2);
    EXPECT_EQ(animation->getActionClip(0, 1), b.get());
    EXPECT_EQ(animation->findActionClip(0, "leg"), b.get());
    EXPECT_EQ(animation->findActionClip(0, "hand"), nullptr);
    EXPECT_EQ(animation->findActionClip(0, ""), nullptr);

    // Adding an action again keeps its place and drops its clips.
    EXPECT_EQ(animation->addAction("walk", b.get()), 0);
    EXPECT_EQ(animation->getActionClipCount(0), 1);
    EXPECT_EQ(animation->getActionClip(0, 0), b.get());
    EXPECT_EQ(animation->addAction("walk"), 0);
    EXPECT_EQ(animation->getActionClipCount(0), 0);
    EXPECT_EQ(animation->getActionCount(), 2);

    // Each death test runs its statement in a child process, so the failed call leaves this
    // animation as it is. The messages are regular expressions, hence the escaped brackets. With
    // two actions, 2 is the first index out of range, and -1 fails the same check because the cast
    // to unsigned makes it huge.
    EXPECT_DEATH(animation->addAction(""), "!name.empty\\(\\)");
    EXPECT_DEATH(animation->addClip(0, static_cast<Clip*>(nullptr)), "clip");
    EXPECT_DEATH(animation->addClip(2, a.get()), "\\(unsigned\\)index < m_actions.size\\(\\)");
    EXPECT_DEATH(animation->getActionClip(2, 0), "\\(unsigned\\)actionId < m_actions.size\\(\\)");
    EXPECT_DEATH(animation->getActionClip(1, 0), "clipIndex < m_actions\\[actionId\\].clips.size\\(\\)");
    EXPECT_DEATH(animation->getActionClipCount(-1), "\\(unsigned\\)actionId < m_actions.size\\(\\)");
}

TEST_F(AnimationTest, PlayingBindsTheClipNamedLikeEachEntity)
{
    // The clip with the empty name would match the unnamed entity if names were simply compared;
    // the check on unnamed below shows that it is not bound.
    int const walk = rotate("walk", {{"arm", PI / 2}, {"hand", PI / 4}, {"", 1}});
    animation->playAction("walk");
    EXPECT_EQ(animation->getPlayState(), Animation::PLAY_PLAYING);
    EXPECT_EQ(animation->getCurrentAction(), walk);
    EXPECT_EQ(target(arm).clip, animation->getActionClip(walk, 0));
    EXPECT_EQ(target(hand).clip, animation->getActionClip(walk, 1));
    EXPECT_EQ(target(arm).callbacks.size(), 1u);
    EXPECT_EQ(target(leg).clip, nullptr);
    EXPECT_EQ(target(unnamed).clip, nullptr);
    EXPECT_EQ(target(object).clip, nullptr);

    // Halfway through, each ramp has reached half its angle: PI / 2 gives PI / 4 for arm, PI / 4
    // gives PI / 8 for hand.
    animation->update(0.5f);
    EXPECT_FLOAT_EQ(target(arm).clip->getTime(), 0.5f);
    EXPECT_NEAR(rotationOf(arm), PI / 4, 1e-5f);
    EXPECT_NEAR(rotationOf(hand), PI / 8, 1e-5f);
    EXPECT_EQ(leg->getTransform(), Transform());
    // The handlers mark the world transforms below them stale.
    math::float3x4 const& world = hand->getWorldTransform().matrix();
    // Rotations add up down the tree: arm's PI / 4 and hand's own PI / 8 make 3 * PI / 8.
    EXPECT_NEAR(std::atan2(world.m[1][0], world.m[0][0]), PI / 4 + PI / 8, 1e-5f);

    // An unknown action changes nothing.
    animation->playAction("swim");
    EXPECT_EQ(animation->getCurrentAction(), walk);
    EXPECT_FLOAT_EQ(target(arm).time, 0.5f);
}

TEST_F(AnimationTest, ASecondActionRebindsOnlyTheTargetsItNames)
{
    rotate("walk", {{"arm", 1}, {"leg", 1}});
    int const wave = animation->addAction("wave");
    std::unique_ptr<Clip> armWave(new Clip("arm"));
    armWave->add("scale", constant2(math::float2(2, 3)));
    Clip* const armClip = armWave.get();
    animation->addClip(wave, std::move(armWave));

    animation->playAction("walk");
    animation->update(0.5f);
    Clip* const legClip = target(leg).clip;
    animation->playAction("wave");
    EXPECT_EQ(target(arm).clip, armClip);
    // Binding replaces the target's callbacks instead of adding to them: the rotation callback
    // from walk is gone, otherwise there would be two.
    ASSERT_EQ(target(arm).callbacks.size(), 1u);
    EXPECT_EQ(target(arm).callbacks[0].state, armClip->findState("scale"));
    EXPECT_EQ(target(leg).clip, legClip);
    EXPECT_EQ(target(leg).callbacks.size(), 1u);

    // playAction seeks every bound clip to 0, the kept ones too.
    EXPECT_EQ(legClip->getTime(), 0);
    EXPECT_EQ(target(leg).time, 0);
    animation->update(0.5f);
    EXPECT_FLOAT_EQ(legClip->getTime(), 0.5f);
    EXPECT_NEAR(rotationOf(leg), 0.5f, 1e-5f);
    // The walk left arm turned by 0.5 radians, so the scale is read as column lengths, not from
    // the diagonal. The handler has run at the seek and again at the update, and the lengths are
    // still 2 and 3: it sets the scale and does not multiply.
    math::float3x4 const& m = arm->getTransform().matrix();
    EXPECT_FLOAT_EQ(std::hypot(m.m[0][0], m.m[1][0]), 2);
    EXPECT_FLOAT_EQ(std::hypot(m.m[0][1], m.m[1][1]), 3);
}

TEST_F(AnimationTest, HandlersComeFromTheEntitysTargetThenDefaultThenTheBuiltIns)
{
    Recorder everyone("everyone");
    Recorder handOnly("hand-only");
    animation->setApplyHandler("default", "sprite", Animation::ApplyDelegate(&everyone, &Recorder::sprite));
    animation->setApplyHandler("hand", "sprite", Animation::ApplyDelegate(&handOnly, &Recorder::sprite));
    animation->setApplyHandler("hand", "rotation", Animation::ApplyDelegate(&handOnly, &Recorder::rotation));
    // Setting a usage again replaces its handler in place.
    animation->setApplyHandler("default", "sprite", Animation::ApplyDelegate(&everyone, &Recorder::sprite));

    int const action = animation->addAction("blink");
    for (char const* part : {"arm", "hand", "leg"})
    {
        std::unique_ptr<Clip> c(new Clip(part));
        c->add("sprite", frames({0, 1}));
        c->add("rotation", ramp(1));
        animation->addClip(action, std::move(c));
    }
    // The seek to 0 in playAction calls each bound handler once, so the logs fill before any
    // update. Targets go in subtree order and usages in clip order.
    animation->playAction("blink");
    std::vector<std::string> const everyoneLog = {"arm sprite everyone", "leg sprite everyone"};
    std::vector<std::string> const handLog = {"hand sprite hand-only", "hand rotation hand-only"};
    EXPECT_EQ(everyone.log, everyoneLog);
    EXPECT_EQ(handOnly.log, handLog);
    // The built-in rotation still serves the entities without their own.
    animation->update(1);
    EXPECT_NEAR(rotationOf(arm), 1, 1e-5f);
    EXPECT_EQ(hand->getTransform(), Transform());

    // The lookup takes the usage first and the entity name second, the reverse of setApplyHandler.
    EXPECT_EQ(animation->findApplyHandler("sprite", "leg"), Animation::ApplyDelegate(&everyone, &Recorder::sprite));
    EXPECT_EQ(animation->findApplyHandler("rotation", "hand"),
              Animation::ApplyDelegate(&handOnly, &Recorder::rotation));
    EXPECT_EQ(animation->findApplyHandler("rotation", "leg"),
              Animation::ApplyDelegate(animation.ptr(), &Animation::handleApplyRotation));
}

TEST_F(AnimationTest, AUsageWithoutAHandlerIsLoggedAndSkipped)
{
    int const action = animation->addAction("glow");
    std::unique_ptr<Clip> c(new Clip("arm"));
    // The unhandled usage comes first, to show that skipping it does not stop the binding of the
    // one after it.
    c->add("colour", ramp(1));
    c->add("rotation", ramp(1));
    animation->addClip(action, std::move(c));

    ::testing::internal::CaptureStdout();
    animation->playAction("glow");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Animation::playAction( 'glow' ) - No ApplyDelegate found for usage 'colour'.\n");
    ASSERT_EQ(target(arm).callbacks.size(), 1u);
    EXPECT_EQ(target(arm).callbacks[0].state, target(arm).clip->findState("rotation"));
}

TEST_F(AnimationTest, UpdatesAdvanceAndApplyUnlessManual)
{
    struct Case
    {
        bool manual;
        bool throughSystem;
    } const cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (Case const& c : cases)
    {
        // Each round replaces the clips of walk, but the entities keep the rotation from the round
        // before. A manual round expects leg at 0 although it was left at about 0.208, so
        // playAction has to apply its seek in manual mode too.
        rotate("walk", {{"arm", 1}, {"leg", 2}});
        animation->setManual(c.manual);
        animation->playAction("walk");
        for (int i = 0; i < 2; ++i)
        {
            if (c.throughSystem)
                world->call<float>(AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION, 0.1f);
            else
                animation->update(0.1f);
        }
        // The target's time moves on in either mode. In manual mode the clip and the transform
        // wait for apply, so target time 0.2 goes with clip time 0.
        EXPECT_FLOAT_EQ(target(arm).time, 0.2f) << c.manual << c.throughSystem;
        EXPECT_FLOAT_EQ(target(leg).clip->getTime(), c.manual ? 0 : 0.2f) << c.manual << c.throughSystem;
        // The ramp to 2 at time 0.2, with 0.04 and 0.008 as its square and cube: 2 * (0.12 -
        // 0.016) = 0.208.
        float const at02 = 2 * (3 * 0.04f - 2 * 0.008f);
        EXPECT_NEAR(rotationOf(leg), c.manual ? 0 : at02, 1e-5f) << c.manual << c.throughSystem;
        // Brings the clips to their targets' time and runs the handlers. After an automatic update
        // this repeats the same values and must change nothing.
        animation->apply();
        EXPECT_FLOAT_EQ(target(leg).clip->getTime(), 0.2f) << c.manual << c.throughSystem;
        EXPECT_FLOAT_EQ(target(arm).clip->getTime(), 0.2f) << c.manual << c.throughSystem;
        EXPECT_NEAR(rotationOf(leg), at02, 1e-5f) << c.manual << c.throughSystem;
    }
}

TEST_F(AnimationTest, AStoppedAnimationHoldsItsTimeButStillApplies)
{
    rotate("walk", {{"arm", 1}});
    Recorder recorder("r");
    animation->setApplyHandler("arm", "rotation", Animation::ApplyDelegate(&recorder, &Recorder::rotation));
    animation->playAction("walk");
    animation->update(0.25f);
    animation->stop();
    EXPECT_EQ(animation->getPlayState(), Animation::PLAY_STOPPED);
    recorder.log.clear();
    // Time stands still at 0.25, yet the handlers run: this update and the apply below give the
    // two log entries.
    animation->update(0.25f);
    EXPECT_FLOAT_EQ(target(arm).time, 0.25f);
    animation->apply();
    EXPECT_EQ(recorder.log.size(), 2u);
    // Playing again restarts from 0.
    animation->playAction("walk");
    EXPECT_EQ(target(arm).time, 0);
    EXPECT_EQ(target(arm).clip->getTime(), 0);
}

TEST_F(AnimationTest, SeekMovesEveryBoundClip)
{
    rotate("walk", {{"arm", 1}, {"leg", 3}});
    animation->playAction("walk");
    // No update is needed: seek also runs the handlers, so leg stands at half of its 3 radians at
    // once.
    animation->seek(0.5f);
    EXPECT_EQ(target(arm).time, 0.5f);
    EXPECT_EQ(target(leg).clip->getTime(), 0.5f);
    EXPECT_NEAR(rotationOf(leg), 1.5f, 1e-5f);
}

// Rotation replaces the linear part; scale keeps the columns' directions. So the clip's order
// of the two decides whether the scale survives.
TEST_F(AnimationTest, RotationThenScaleKeepsBothScaleThenRotationLosesTheScale)
{
    struct Case
    {
        std::vector<std::string> order;
        float xLength, yLength;
    } const cases[] = {
        {{"rotation", "scale"}, 2, 3},
        {{"scale", "rotation"}, 1, 1},
    };
    for (Case const& c : cases)
    {
        std::unique_ptr<Clip> part(new Clip("arm"));
        for (std::string const& usage : c.order)
            part->add(usage, usage == "scale" ? constant2(math::float2(2, 3)) : ramp(PI / 2));
        // The only action, so its index is 0 in each round. The null clip makes it empty, and
        // adding it again drops the clip of the round before.
        animation->addAction("pose", nullptr);
        animation->addClip(0, std::move(part));
        animation->playAction("pose");
        animation->update(1);
        math::float3x4 const& m = arm->getTransform().matrix();
        EXPECT_NEAR(std::hypot(m.m[0][0], m.m[1][0]), c.xLength, 1e-5f) << c.order[0];
        EXPECT_NEAR(std::hypot(m.m[0][1], m.m[1][1]), c.yLength, 1e-5f) << c.order[0];
        EXPECT_NEAR(rotationOf(arm), PI / 2, 1e-5f) << c.order[0];
    }
}

TEST_F(AnimationTest, DefaultHandlersWriteTheirPartOfTheTransform)
{
    // Starts from values the handlers must leave alone, a depth of 7 and the 3D flag; a handler
    // that built a new transform from its two numbers would lose both.
    math::float3x4 start(1.f);
    start.m[2][3] = 7;
    arm->setTransform(Transform(start, Transform::FLAG_3D));
    std::unique_ptr<Clip> part(new Clip("arm"));
    part->add("translation", constant2(math::float2(5, -6)));
    part->add("scale", constant2(math::float2(0.5f, 4)));
    animation->addAction("move", nullptr);
    animation->addClip(0, std::move(part));
    animation->playAction("move");

    Transform const& t = arm->getTransform();
    EXPECT_EQ(t.flags(), Transform::FLAG_3D);
    EXPECT_EQ(t.matrix().m[0][3], 5);
    EXPECT_EQ(t.matrix().m[1][3], -6);
    EXPECT_EQ(t.matrix().m[2][3], 7);
    EXPECT_EQ(t.matrix().m[0][0], 0.5f);
    EXPECT_EQ(t.matrix().m[1][1], 4);
    EXPECT_EQ(t.matrix().m[0][1], 0);
}

TEST_F(AnimationTest, AZeroColumnStaysZeroUnderScale)
{
    // A zero column has no direction, and dividing by its length of 0 would give NaN. It has to
    // stay zero while the other column still gets its length of 3.
    math::float3x4 flat(1.f);
    flat.m[0][0] = 0;
    leg->setTransform(Transform(flat, Transform::FLAG_2D));
    animation->addAction("grow", nullptr);
    animation->addClip(0, clip("leg", "scale", constant2(math::float2(3, 3))));
    animation->playAction("grow");
    math::float3x4 const& m = leg->getTransform().matrix();
    EXPECT_EQ(m.m[0][0], 0);
    EXPECT_EQ(m.m[1][0], 0);
    EXPECT_EQ(m.m[1][1], 3);
}

TEST_F(AnimationTest, StatesOfTheWrongKindAreSkippedByTheBuiltIns)
{
    Transform const before = arm->getTransform();
    std::unique_ptr<Clip> part(new Clip("arm"));
    // Each usage gets a timeline of another type than its handler reads: float for translation and
    // sprite, float2 for rotation, int for scale. The handlers have to notice this and leave the
    // entity alone.
    part->add("translation", ramp(5));
    part->add("rotation", constant2(math::float2(1, 1)));
    part->add("scale", frames({2}));
    part->add("sprite", ramp(1));
    animation->addAction("odd", nullptr);
    animation->addClip(0, std::move(part));
    animation->playAction("odd");
    animation->update(1);
    EXPECT_EQ(arm->getTransform(), before);
}

TEST_F(AnimationTest, TheSpriteHandlerShowsTheFrameOfTheFirstAnimatedSprite)
{
    Ptr<game::Sprite> const f0 = new game::Sprite(nullptr, "f0", 0, 0, 4, 4, 0, 0);
    Ptr<game::Sprite> const f1 = new game::Sprite(nullptr, "f1", 0, 0, 6, 2, 0, 0);
    Ptr<game::AnimatedSprite> const sprite = new game::AnimatedSprite({f0.ptr(), f1.ptr()});
    // Stays without a sprite throughout: the handler drives just the first AnimatedSprite added to
    // the entity.
    Ptr<game::AnimatedSprite> const second = new game::AnimatedSprite({f1.ptr()});
    arm->addComponent(sprite);
    arm->addComponent(second);
    animation->addAction("flip", nullptr);
    // Values index the sprite's list of two, so 5 and -1 are out of range. The updates land at
    // 1.5, 2.5, 3.5 and 4.5, in the middle of the values 0, 5, -1 and 1.
    animation->addClip(0, clip("arm", "sprite", frames({1, 0, 5, -1, 1})));
    animation->addClip(0, clip("leg", "sprite", frames({1})));
    animation->playAction("flip");
    EXPECT_EQ(sprite->getSprite(), f1.ptr());
    EXPECT_EQ(second->getSprite(), nullptr);
    animation->update(1.5f);
    EXPECT_EQ(sprite->getSprite(), f0.ptr());
    // Frames the sprite lacks leave the last one shown.
    animation->update(1);
    EXPECT_EQ(sprite->getSprite(), f0.ptr());
    animation->update(1);
    EXPECT_EQ(sprite->getSprite(), f0.ptr());
    animation->update(1);
    EXPECT_EQ(sprite->getSprite(), f1.ptr());
}

TEST_F(AnimationTest, AnEntityRemovedBeforeTheNextRefreshStaysValid)
{
    rotate("walk", {{"hand", 1}});
    animation->playAction("walk");
    // A plain pointer does not keep the entity alive. After the detach and the reset of hand, the
    // animation's target is what holds it.
    Entity* const removed = hand;
    hand->detachFromParent();
    hand = nullptr;
    animation->update(0.5f);
    EXPECT_NEAR(rotationOf(removed), 0.5f, 1e-5f);
    // Refresh lists the subtree again, now without hand: 5 targets become 4. The removed pointer
    // must not be used after this, as the entity may be gone.
    animation->refresh();
    EXPECT_EQ(animation->getTargets().size(), 4u);
}

TEST_F(AnimationTest, ClipsAreKeptByTheirOwner)
{
    // A borrowed clip outlives the animation; a given one goes with it.
    std::unique_ptr<Clip> const borrowed = clip("arm", "rotation", ramp(1));
    {
        Ptr<Animation> local = new Animation();
        int const action = local->addAction("walk", borrowed.get());
        local->addClip(action, clip("leg", "rotation", ramp(1)));
        EXPECT_EQ(local->getActionClipCount(action), 2);
        // Empties the action while the animation still lives, so the given clip is freed and the
        // borrowed one just forgotten.
        local->addAction("walk");
    }
    EXPECT_EQ(borrowed->getName(), "arm");
    EXPECT_EQ(borrowed->getStates().size(), 1u);
}
