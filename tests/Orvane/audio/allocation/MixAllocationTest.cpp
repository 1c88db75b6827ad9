// A program of its own: it replaces the global allocation functions to count what the mix
// allocates on the refill thread.
#include "../AudioTestSupport.h"
#include <audio/AudioMixer.h>
#include <gtest/gtest.h>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{
std::atomic<long> g_allocations(0);
} // namespace

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n != 0 ? n : 1))
        return p;
    throw std::bad_alloc();
}

// Kept out of line: inlined into a delete expression, free() would look mismatched to the compiler.
__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{
audio::AudioConfiguration const MONO16 = {1, 16, 22050};

TEST(AudioMixAllocation, InstancesThatEndAreRetiredWithoutAllocating)
{
    audio::AudioMixer mixer;
    mixer.start();
    lang::Ptr<audio::AudioClip> const clip = audiotest::memoryClip(audiotest::pcm16({1, 2}), MONO16);
    std::vector<std::int16_t> out(4);
    // Played, read out, ended, retired by the mix and released by the game's next call; the
    // first rounds give the lists the room they need.
    auto round = [&] {
        int const id = mixer.playClip(clip, 1.0f, false, 0);
        long const before = g_allocations.load();
        for (int mix = 0; mix < 3; ++mix)
            mixer.mixUnlimited16(MONO16, out.data(), static_cast<unsigned>(out.size() * 2));
        long const allocated = g_allocations.load() - before;
        EXPECT_FALSE(mixer.isClipPlaying(id));
        return allocated;
    };
    for (int warmUp = 0; warmUp < 3; ++warmUp)
        round();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(round(), 0) << "round " << i;
}
} // namespace
