#include <audio/AudioClip.h>
#include <audio/AudioMixer.h>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace
{
audio::AudioConfiguration const STEREO16 = {2, 16, 44100};
int const TRACKS = 8;
// One second of output, mixed in the output's 8192-byte buffers.
int const SECOND_BYTES = 44100 * 4;
int const BUFFER_BYTES = 8192;
// Each track loops a clip of two seconds.
int const CLIP_SAMPLES = 2 * 44100 * 2;
float const INSTANCE_VOLUME = 0.8f;
float const TRACK_VOLUME = 0.9f;

std::vector<std::int16_t> noise(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::int16_t> samples(CLIP_SAMPLES);
    for (std::int16_t& s : samples)
        s = static_cast<std::int16_t>(static_cast<int>(random() % 65536) - 32768);
    return samples;
}

// Eight looping in-memory clips, one a track, for one second of output per iteration; the
// counter is the share of one core the mix takes.
void mixEightTracks(benchmark::State& state)
{
    audio::AudioMixer mixer;
    mixer.start();
    std::vector<lang::Ptr<audio::AudioClip>> clips;
    for (int track = 0; track < TRACKS; ++track)
    {
        std::vector<std::int16_t> const samples = noise(static_cast<unsigned>(track));
        clips.push_back(new audio::AudioClip(nullptr, samples.data(), CLIP_SAMPLES * 2, STEREO16));
        mixer.setTrackVolume(TRACK_VOLUME, track);
        mixer.playClip(clips.back(), INSTANCE_VOLUME, true, track);
    }
    std::vector<std::uint8_t> out(BUFFER_BYTES);
    for (auto _ : state)
    {
        for (int done = 0; done < SECOND_BYTES; done += BUFFER_BYTES)
        {
            mixer.mixUnlimited16(STEREO16, out.data(),
                                 static_cast<unsigned>(std::min(BUFFER_BYTES, SECOND_BYTES - done)));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["core_share"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The reference: the same arithmetic as a plain scalar loop over the same clips, copying each
// clip's bytes out as the mixer's reads do.
void referenceLoop(benchmark::State& state)
{
    std::vector<std::vector<std::int16_t>> clips;
    for (int track = 0; track < TRACKS; ++track)
        clips.push_back(noise(static_cast<unsigned>(track)));
    // A gain the compiler cannot fold, as the mixer's volumes are.
    float volume = INSTANCE_VOLUME * TRACK_VOLUME;
    benchmark::DoNotOptimize(volume);
    int const gain = static_cast<int>(volume * 4096.0);
    std::vector<size_t> positions(TRACKS, 0);
    std::vector<std::int16_t> scratch(BUFFER_BYTES / 2);
    std::vector<std::int32_t> sums(BUFFER_BYTES / 2);
    std::vector<std::int16_t> out(BUFFER_BYTES / 2);
    for (auto _ : state)
    {
        for (int done = 0; done < SECOND_BYTES; done += BUFFER_BYTES)
        {
            size_t const samples = static_cast<size_t>(std::min(BUFFER_BYTES, SECOND_BYTES - done)) / 2;
            std::fill(sums.begin(), sums.begin() + static_cast<long>(samples), 0);
            for (int track = 0; track < TRACKS; ++track)
            {
                std::vector<std::int16_t> const& clip = clips[static_cast<size_t>(track)];
                size_t& position = positions[static_cast<size_t>(track)];
                for (size_t copied = 0; copied < samples;)
                {
                    size_t const n = std::min(samples - copied, clip.size() - position);
                    std::memcpy(scratch.data() + copied, clip.data() + position, n * 2);
                    copied += n;
                    position = (position + n) % clip.size();
                }
                for (size_t j = 0; j < samples; ++j)
                    sums[j] += (gain * scratch[j]) >> 12;
            }
            for (size_t j = 0; j < samples; ++j)
                out[j] = static_cast<std::int16_t>(std::min(32767, std::max(-32768, sums[j])));
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.counters["core_share"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(mixEightTracks)->Unit(benchmark::kMicrosecond);
BENCHMARK(referenceLoop)->Unit(benchmark::kMicrosecond);
} // namespace
