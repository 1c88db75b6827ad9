// A frame of a tile world's animations: 1,000 objects, each an entity with an animation whose
// clip moves, turns and scales one part through three looping curves. The animation system
// advances every animation, then each object applies its own (as objects do while drawing),
// or the update applies it at once. Reports the time per frame and the allocations per frame
// after warm-up, which must be 0.
#include "Allocations.h"
#include <game/Animation.h>
#include <game/AnimationSystemComponent.h>
#include <game/Entity.h>
#include <game/animation/Clip.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

using game::Animation;
using game::Entity;
using game::animation::Clip;
using game::animation::CurveKeyframe;
using game::animation::TimelineCurve;

namespace
{
int const OBJECTS = 1000;
int const KEYS = 6;
float const LOOP = 2;
float const FRAME = 1.f / 60;

// The clip every object gets a copy of, as the tile world copies the clips of its library.
std::unique_ptr<Clip> libraryClip()
{
    std::unique_ptr<TimelineCurve<math::float2>> translation(new TimelineCurve<math::float2>());
    std::unique_ptr<TimelineCurve<float>> rotation(new TimelineCurve<float>());
    std::unique_ptr<TimelineCurve<math::float2>> scale(new TimelineCurve<math::float2>());
    for (int i = 0; i < KEYS; ++i)
    {
        float const t = LOOP * static_cast<float>(i) / KEYS;
        float const a = 6.2831853f * static_cast<float>(i) / KEYS;
        translation->addFrame(CurveKeyframe<math::float2>{t, math::float2(std::cos(a) * 8, std::sin(a) * 4),
                                                          math::float2(-std::sin(a), std::cos(a))});
        rotation->addFrame(CurveKeyframe<float>{t, 0.3f * std::sin(a), 0.1f});
        scale->addFrame(CurveKeyframe<math::float2>{t, math::float2(1 + 0.2f * std::sin(a), 1), math::float2()});
    }
    translation->setDuration(LOOP);
    rotation->setDuration(LOOP);
    scale->setDuration(LOOP);
    std::unique_ptr<Clip> clip(new Clip("body"));
    clip->add("translation", std::unique_ptr<game::animation::TimelineBase>(translation.release()));
    clip->add("rotation", std::unique_ptr<game::animation::TimelineBase>(rotation.release()));
    clip->add("scale", std::unique_ptr<game::animation::TimelineBase>(scale.release()));
    return clip;
}

struct World
{
    lang::Ptr<Entity> root = new Entity("world");
    std::vector<Animation*> animations;

    explicit World(bool manual)
    {
        root->addComponent(new game::AnimationSystemComponent());
        std::unique_ptr<Clip> const library = libraryClip();
        for (int i = 0; i < OBJECTS; ++i)
        {
            Entity* const object = new Entity("object");
            root->addChild(object);
            object->addChild(new Entity("body"));
            Animation* const animation = new Animation();
            object->addComponent(animation);
            animation->setManual(manual);
            std::unique_ptr<Clip> copy(new Clip());
            library->clone(*copy);
            animation->addClip(animation->addAction("idle"), std::move(copy));
            animation->refresh();
            animation->playAction("idle");
            // Objects start at different points of the loop.
            animation->seek(LOOP * static_cast<float>(i) / OBJECTS);
            animations.push_back(animation);
        }
    }

    void frame(bool manual)
    {
        root->call<float>(game::AnimationSystemComponent::SYSTEM_UPDATE_ANIMATION, FRAME);
        if (manual)
        {
            for (Animation* a : animations)
                a->apply();
        }
    }
};

void animationFrame(benchmark::State& state, bool manual)
{
    World world(manual);
    for (int i = 0; i < 3; ++i)
        world.frame(manual);
    long const before = allocations();
    for (auto _ : state)
    {
        world.frame(manual);
        benchmark::ClobberMemory();
    }
    long const allocated = allocations() - before;
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocated), benchmark::Counter::kAvgIterations);
    state.counters["entity_ns"] = benchmark::Counter(static_cast<double>(state.iterations()) * OBJECTS,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<benchmark::IterationCount>(state.iterations() * OBJECTS));
}

// The tile world's way: the update only advances the times, the objects apply.
void BM_AnimationFrameManual(benchmark::State& state)
{
    animationFrame(state, true);
}

// The update applies each animation itself.
void BM_AnimationFrameAutomatic(benchmark::State& state)
{
    animationFrame(state, false);
}
} // namespace

BENCHMARK(BM_AnimationFrameManual)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationFrameAutomatic)->Unit(benchmark::kMicrosecond);
