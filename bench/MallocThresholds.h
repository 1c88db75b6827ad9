#ifndef BENCH_MALLOCTHRESHOLDS_H
#define BENCH_MALLOCTHRESHOLDS_H

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <string>

/**
 * Mesa allocates and frees large blocks on every draw; under glibc's sliding mmap threshold a GL
 * frame is then fast or slow by where the threshold has got to. Made before main, this fixes
 * the thresholds unless the environment sets them, and says so in the output's context.
 */
struct MallocThresholds
{
    MallocThresholds()
    {
        std::string malloc = "glibc's defaults from the environment";
        if (!std::getenv("MALLOC_MMAP_THRESHOLD_") && !std::getenv("MALLOC_TRIM_THRESHOLD_"))
        {
            mallopt(M_MMAP_THRESHOLD, 32 << 20);
            mallopt(M_TRIM_THRESHOLD, 256 << 20);
            malloc = "mmap threshold fixed at 32 MiB, trim threshold at 256 MiB";
        }
        benchmark::AddCustomContext("malloc", malloc);
        char const* threads = std::getenv("LP_NUM_THREADS");
        benchmark::AddCustomContext("llvmpipe threads", threads ? threads : "Mesa's default (LP_NUM_THREADS unset)");
    }
};

#endif
