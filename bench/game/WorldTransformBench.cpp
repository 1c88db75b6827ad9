// A frame of drawing moved objects: 1,000 objects, each an entity with a chain of parts, move
// every frame (their whole subtrees go stale) and then each part's world transform is read, as
// the tile world does while drawing. Reports the time per frame and the allocations per frame,
// which must be 0.
#include "Allocations.h"
#include <game/Entity.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <vector>

using game::Entity;
using game::Transform;

namespace
{
int const OBJECTS = 1000;

Transform translation(float x, float y)
{
    math::float3x4 m(1.f);
    m.m[0][3] = x;
    m.m[1][3] = y;
    return Transform(m, Transform::FLAG_2D);
}

void worldTransformsOfMovedObjects(benchmark::State& state)
{
    int const depth = static_cast<int>(state.range(0));
    lang::Ptr<Entity> const root = new Entity("world");
    std::vector<Entity*> objects;
    std::vector<Entity*> parts;
    for (int i = 0; i < OBJECTS; ++i)
    {
        Entity* const object = new Entity("object");
        root->addChild(object);
        objects.push_back(object);
        Entity* above = object;
        for (int k = 0; k < depth; ++k)
        {
            Entity* const part = new Entity("part");
            part->setTransform(translation(1, 2));
            above->addChild(part);
            parts.push_back(part);
            above = part;
        }
    }
    float step = 0;
    auto frame = [&] {
        step += 1;
        for (Entity* object : objects)
            object->setTransform(translation(step, -step));
        // Deepest parts first, as a draw order that is not the tree's may read them.
        float sum = 0;
        for (auto part = parts.rbegin(); part != parts.rend(); ++part)
            sum += (*part)->getWorldTransform().matrix().m[0][3];
        benchmark::DoNotOptimize(sum);
    };
    frame();
    long const before = allocations();
    for (auto _ : state)
        frame();
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<benchmark::IterationCount>(state.iterations() * OBJECTS));
}
} // namespace

BENCHMARK(worldTransformsOfMovedObjects)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);
