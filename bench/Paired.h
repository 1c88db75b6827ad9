#ifndef BENCH_PAIRED_H
#define BENCH_PAIRED_H

#include <benchmark/benchmark.h>
#include <chrono>

/**
 * Times the engine's path and its reference alternately within one benchmark, so that the load
 * of a shared machine falls on both alike. Each call of engine() or reference() does the work of
 * `items` items. The benchmark's own time is the engine's (register it with ->UseManualTime());
 * the counters give both times per item in nanoseconds and their ratio, engine over reference.
 * Run with --benchmark_repetitions=N to get their medians.
 */
template <class Engine, class Reference>
void runPaired(benchmark::State& state, double items, Engine&& engine, Reference&& reference)
{
    using Clock = std::chrono::steady_clock;
    auto timed = [](auto& work) {
        Clock::time_point const start = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    double engineTotal = 0;
    double referenceTotal = 0;
    bool engineFirst = true;
    for (auto _ : state)
    {
        double engineTime;
        double referenceTime;
        if (engineFirst)
        {
            engineTime = timed(engine);
            referenceTime = timed(reference);
        }
        else
        {
            referenceTime = timed(reference);
            engineTime = timed(engine);
        }
        engineFirst = !engineFirst;
        engineTotal += engineTime;
        referenceTotal += referenceTime;
        state.SetIterationTime(engineTime);
    }
    double const perItem = 1e9 / (static_cast<double>(state.iterations()) * items);
    state.counters["engine_ns"] = engineTotal * perItem;
    state.counters["reference_ns"] = referenceTotal * perItem;
    state.counters["ratio"] = referenceTotal > 0 ? engineTotal / referenceTotal : 0;
    state.SetItemsProcessed(static_cast<benchmark::IterationCount>(static_cast<double>(state.iterations()) * items));
}

#endif
