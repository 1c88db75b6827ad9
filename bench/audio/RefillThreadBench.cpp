/*
 * Measures the processor time a background thread costs while an audio output runs with no sound
 * to play. The thread is found by its effect: the ids under /proc/self/task are listed before and
 * after the output starts, and the one new id is the thread to watch. Its run time from schedstat
 * is then read on either side of a two-second sleep and divided by the wall time that passed.
 */
#include <audio/AudioOutput.h>
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <set>
#include <string>
#include <thread>

namespace
{
std::set<std::string> threadIds()
{
    std::set<std::string> ids;
    if (DIR* dir = opendir("/proc/self/task"))
    {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        closedir(dir);
    }
    return ids;
}

/** Nanoseconds the thread ran on a processor, or -1. */
long long cpuNanos(std::string const& thread)
{
    // The first field of schedstat is the time spent running, in nanoseconds.
    std::ifstream in("/proc/self/task/" + thread + "/schedstat");
    long long nanos = -1;
    in >> nanos;
    return nanos;
}

// A started output with nothing to play, as the game idles between sounds: the counter is the
// share of one core its refill thread takes (openal-soft's own mixing thread not counted).
void idleRefillThread(benchmark::State& state)
{
    // The last argument 0 keeps a driver already chosen in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    host::Settings settings;
    lang::Ptr<host::Platform> platform = new host::Platform(settings, new host::VirtualClock(0));
    host::Platform::install(platform);
    {
        // The inner scope destroys the output before the platform is uninstalled below.
        audio::AudioOutput output({2, 16, 44100});
        // Taken after construction, so a thread the constructor started is not mistaken for the
        // new one.
        std::set<std::string> const before = threadIds();
        output.startOutput();
        std::set<std::string> refill;
        for (std::string const& id : threadIds())
            if (!before.count(id))
                refill.insert(id);
        if (refill.size() != 1)
            state.SkipWithError("the refill thread was not found");
        else
        {
            std::string const thread = *refill.begin();
            long long cpu = 0;
            double wall = 0;
            for (auto _ : state)
            {
                long long const cpuStart = cpuNanos(thread);
                auto const wallStart = std::chrono::steady_clock::now();
                std::this_thread::sleep_for(std::chrono::seconds(2));
                cpu += cpuNanos(thread) - cpuStart;
                wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            }
            state.counters["refill_core_share"] = static_cast<double>(cpu) * 1e-9 / wall;
        }
        output.stopOutput();
    }
    host::Platform::install(nullptr);
}

// One iteration already spans two seconds; real time is used because the calling thread mostly
// sleeps.
BENCHMARK(idleRefillThread)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
