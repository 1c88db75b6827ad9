/*
 * Exercises a clip as a list of named timeline states that share one clock. Small helper timelines
 * with known keys are attached to a clip under a usage name, the clip's time is moved, and the
 * states' values are compared with what the timelines give when asked directly. Timelines attached
 * by plain pointer stay with the test, so they are declared before the clip and outlive it, while
 * those handed over in a unique_ptr pass to the clip. States attached directly carry a flag that
 * says whether the clip owns them.
 */
#include <game/animation/Clip.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using game::animation::Clip;
using game::animation::CurveFloat2State;
using game::animation::CurveFloatState;
using game::animation::CurveKeyframe;
using game::animation::DataIntState;
using game::animation::DiscreteKeyframe;
using game::animation::StateBase;
using game::animation::TimelineBase;
using game::animation::TimelineCurve;
using game::animation::TimelineDiscrete;

namespace
{
// The wrap mode is left at its default, which the looping check below relies on. With both
// tangents zero the middle is half of the end value, so ramp(3) reads 1.5 at time 0.5.
std::unique_ptr<TimelineCurve<float>> ramp(float to)
{
    std::unique_ptr<TimelineCurve<float>> c(new TimelineCurve<float>());
    c->addFrame(CurveKeyframe<float>{0, 0, 0});
    c->addFrame(CurveKeyframe<float>{1, to, 0});
    return c;
}

// The tangents differ from zero and from each other, so the clone test can tell whether they were
// copied along with the values.
std::unique_ptr<TimelineCurve<math::float2>> path()
{
    std::unique_ptr<TimelineCurve<math::float2>> c(new TimelineCurve<math::float2>());
    c->addFrame(CurveKeyframe<math::float2>{0, math::float2(0, 0), math::float2(1, 2)});
    c->addFrame(CurveKeyframe<math::float2>{2, math::float2(10, -10), math::float2(3, 4)});
    c->setWrapMode(TimelineBase::WRAP_CLAMP);
    return c;
}

// Gives 1 from time 0 and 2 from time 0.5. The last key is at 0.5, so the duration of 1 is set
// separately.
std::unique_ptr<TimelineDiscrete<int>> frames()
{
    std::unique_ptr<TimelineDiscrete<int>> d(new TimelineDiscrete<int>());
    d->addFrame(DiscreteKeyframe<int>{0, 1});
    d->addFrame(DiscreteKeyframe<int>{0.5f, 2});
    d->setDuration(1);
    return d;
}

// A state of another kind, which a clip can hold but not copy.
class Foreign : public TimelineBase
{
public:
    char const* getName() const override { return "foreign"; }
    char const* getType() const override { return "Foreign"; }
    std::unique_ptr<TimelineBase> create() const override { return std::unique_ptr<TimelineBase>(new Foreign()); }
    // There are no fields to copy, so a new object is a full clone. A clip that leaves this
    // timeline out of its copy therefore does so because of its kind, not because cloning fails.
    std::unique_ptr<TimelineBase> clone() const override { return create(); }
    int getKeyframeCount() const override { return 0; }
    float getKeyframeTime(int) const override { return 0; }
};

// Ignores time and holds its timeline as a member, so the timeline lives exactly as long as the
// state.
class ForeignState : public StateBase
{
public:
    char const* getName() const override { return m_timeline.getName(); }
    char const* getType() const override { return m_timeline.getType(); }
    float getDuration() const override { return 0; }
    void set(float) override {}
    void seek(float) override {}
    void update(float) override {}
    TimelineBase const* getTimeline() const override { return &m_timeline; }

private:
    Foreign m_timeline;
};
} // namespace

TEST(Clip, StatesAreEvaluatedAtZeroAndFoundByUsage)
{
    std::unique_ptr<TimelineCurve<float>> const rotation = ramp(10);
    std::unique_ptr<TimelineDiscrete<int>> const sprite = frames();
    Clip clip("arm");
    StateBase* const r = clip.add("rotation", rotation.get());
    StateBase* const s = clip.add("sprite", sprite.get());
    ASSERT_NE(r, nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(r->getClip(), &clip);
    EXPECT_EQ(clip.findState("rotation"), r);
    EXPECT_EQ(clip.findState("sprite"), s);
    EXPECT_EQ(clip.findState("scale"), nullptr);
    EXPECT_EQ(clip.findTimeline("sprite"), sprite.get());
    EXPECT_EQ(clip.findTimeline("scale"), nullptr);
    // No update has run yet: adding the state already evaluated it at time 0, where the first key
    // holds 1.
    EXPECT_EQ(dynamic_cast<DataIntState*>(s)->getValue(), 1);
    // The ramp is a temporary that dies at the end of this statement, so the clip must not keep
    // its pointer when it reports false.
    EXPECT_FALSE(clip.setTimeline("rotation", ramp(1).get()));

    // A second state under the same usage is added, but the first one is found.
    StateBase* const again = clip.add("rotation", rotation.get());
    EXPECT_NE(again, r);
    EXPECT_EQ(clip.findState("rotation"), r);
    ASSERT_EQ(clip.getStates().size(), 3u);
    // The caller passed only a timeline, so the clip made the state itself and owns it.
    EXPECT_TRUE(clip.getStates()[2].owned);
}

TEST(Clip, TheClipAndItsStatesMoveTogether)
{
    std::unique_ptr<TimelineCurve<float>> const rotation = ramp(10);
    std::unique_ptr<TimelineCurve<math::float2>> const translation = path();
    std::unique_ptr<TimelineDiscrete<int>> const sprite = frames();
    Clip clip;
    auto* const r = dynamic_cast<CurveFloatState*>(clip.add("rotation", rotation.get()));
    auto* const t = dynamic_cast<CurveFloat2State*>(clip.add("translation", translation.get()));
    auto* const s = dynamic_cast<DataIntState*>(clip.add("sprite", sprite.get()));
    ASSERT_TRUE(r && t && s);

    // Updates add up: 0.25 and then 0.5 bring the clip and its states to 0.75, past the sprite's
    // second key at 0.5.
    clip.update(0.25f);
    clip.update(0.5f);
    EXPECT_FLOAT_EQ(clip.getTime(), 0.75f);
    EXPECT_FLOAT_EQ(r->getTime(), 0.75f);
    EXPECT_FLOAT_EQ(r->getValue(), rotation->get(0.75f));
    EXPECT_FLOAT_EQ(t->getValue().x, translation->get(0.75f).x);
    EXPECT_EQ(s->getValue(), 2);

    clip.seek(1.25f);
    EXPECT_EQ(clip.getTime(), 1.25f);
    // The clip's own time is not wrapped. Each state maps it by its timeline: 1.25 on a loop of
    // length 1 becomes 0.25.
    EXPECT_FLOAT_EQ(r->getTime(), 0.25f); // looping
    EXPECT_FLOAT_EQ(t->getTime(), 1.25f); // clamping at 2
    // Seeking keeps the value from before the jump, so the change is measured from time 0.75.
    EXPECT_FLOAT_EQ(r->getChange(), rotation->get(0.25f) - rotation->get(0.75f));

    clip.set(0.5f);
    EXPECT_EQ(clip.getTime(), 0.5f);
    // Setting the time, unlike seeking, starts the change afresh: it equals the whole value, as if
    // the earlier value were 0.
    EXPECT_FLOAT_EQ(r->getChange(), r->getValue());
}

TEST(Clip, AStateJoinsOneClipOnly)
{
    std::unique_ptr<TimelineCurve<float>> const rotation = ramp(10);
    CurveFloatState* const borrowed = new CurveFloatState();
    borrowed->setTimeline(rotation.get());
    {
        Clip first;
        Clip second;
        // Passing false leaves ownership with the test, so the end of this scope unlinks the state
        // without deleting it.
        EXPECT_TRUE(first.add("rotation", borrowed, false));
        EXPECT_FALSE(second.add("rotation", borrowed, false));
        EXPECT_FALSE(second.add("rotation", nullptr, true));
        EXPECT_EQ(second.findState("rotation"), nullptr);
        EXPECT_EQ(borrowed->getClip(), &first);
    }
    // The clip is gone; the state it borrowed is free to join another.
    EXPECT_EQ(borrowed->getClip(), nullptr);
    Clip third;
    // Ownership passes to this clip, which ends the life of the state made with new above.
    EXPECT_TRUE(third.add("rotation", borrowed, true));
}

TEST(Clip, AdoptsTimelinesOfTheThreeKinds)
{
    Clip clip;
    EXPECT_NE(clip.add("rotation", std::unique_ptr<TimelineBase>(ramp(3).release())), nullptr);
    EXPECT_NE(clip.add("translation", std::unique_ptr<TimelineBase>(path().release())), nullptr);
    EXPECT_NE(clip.add("sprite", std::unique_ptr<TimelineBase>(frames().release())), nullptr);
    // A foreign timeline is refused here because the clip has no state kind to play it, although a
    // ready-made ForeignState can be added, as the clone test does.
    EXPECT_EQ(clip.add("other", std::unique_ptr<TimelineBase>(new Foreign())), nullptr);
    EXPECT_EQ(clip.add("none", std::unique_ptr<TimelineBase>()), nullptr);
    EXPECT_EQ(clip.getStates().size(), 3u);
    clip.update(0.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<CurveFloatState*>(clip.findState("rotation"))->getValue(), 1.5f);
}

TEST(Clip, CloneCopiesEveryTimelineUnderItsUsage)
{
    std::unique_ptr<TimelineCurve<math::float2>> const translation = path();
    std::unique_ptr<TimelineCurve<float>> const rotation = ramp(10);
    std::unique_ptr<TimelineDiscrete<int>> const sprite = frames();
    Clip original("leg");
    original.add("translation", translation.get());
    original.add("rotation", rotation.get());
    original.add("sprite", sprite.get());
    original.add("foreign", new ForeignState(), true);
    // Moves the original off time 0, so a copied clock would show in the checks below.
    original.update(0.5f);

    Clip copy;
    original.clone(copy);
    EXPECT_EQ(copy.getName(), "leg");
    // Three of the four states arrive, in their old order; the foreign one is dropped without
    // leaving a gap.
    ASSERT_EQ(copy.getStates().size(), 3u);
    EXPECT_EQ(copy.getStates()[0].name, "translation");
    EXPECT_EQ(copy.getStates()[1].name, "rotation");
    EXPECT_EQ(copy.getStates()[2].name, "sprite");
    EXPECT_EQ(copy.findState("foreign"), nullptr);

    auto const* t = dynamic_cast<TimelineCurve<math::float2> const*>(copy.findTimeline("translation"));
    ASSERT_NE(t, nullptr);
    // The copy has a timeline of its own, so it doesn't depend on the life of the original's.
    EXPECT_NE(t, translation.get());
    ASSERT_EQ(t->getKeyframeCount(), 2);
    EXPECT_EQ(t->getKeyframe(1).value, math::float2(10, -10));
    EXPECT_EQ(t->getKeyframe(1).tangent, math::float2(3, 4));
    EXPECT_EQ(t->getWrapMode(), TimelineBase::WRAP_CLAMP);
    EXPECT_EQ(t->getDuration(), 2);
    EXPECT_EQ(copy.findState("translation")->getClip(), &copy);

    // The copy starts at time 0 and moves on its own.
    EXPECT_EQ(copy.getTime(), 0);
    copy.update(0.25f);
    EXPECT_EQ(original.getTime(), 0.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<CurveFloatState*>(copy.findState("rotation"))->getValue(), rotation->get(0.25f));
}
