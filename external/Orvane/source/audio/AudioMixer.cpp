/*
 * Mixes the playing clips into 8-bit or 16-bit output. playClip() queues an instance under
 * m_mutex; each mix pass moves the queue into m_playing, fetches every live instance's bytes into
 * m_scratch, adds them scaled into m_accumulator and clamps the sums into the output. Stopping
 * only marks an instance as ended: the next pass moves it to m_retired, and a later control call
 * on the main thread releases it.
 */
#include <audio/AudioMixer.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>

namespace audio
{
namespace
{
// Gains are fixed-point, so each unity must equal 1 << its shift. At half volume the 16-bit gain
// is 2048, and a sample of 1000 becomes 1000 * 2048 >> 12 = 500.
int const UNITY16 = 4096;
int const SHIFT16 = 12;
int const UNITY8 = 256;
int const SHIFT8 = 8;
// The loudest an instance may play, in times unity: 16-bit samples times the gain stay in 32 bits.
int const MAX_AMPLIFICATION = 16;

/** (int)(instance × track × unity), 0 for anything below one step (NaN too), clamped above. */
int gainOf(float instanceVolume, float trackVolume, int unity)
{
    float const volume = instanceVolume * trackVolume;
    double const gain = volume * static_cast<double>(unity);
    if (!(gain >= 1.0))
        return 0;
    // For 16 bits the cap is 65536, and 65536 * -32768 is exactly the lowest 32-bit value.
    // Clamping before the cast also keeps huge or infinite gains out of the conversion to int.
    int const most = MAX_AMPLIFICATION * unity;
    return gain >= most ? most : static_cast<int>(gain);
}

void clampAll(std::int32_t* sums, unsigned count, int lowest, int highest)
{
    for (size_t i = 0; i < count; ++i)
        sums[i] = sums[i] < lowest ? lowest : (sums[i] > highest ? highest : sums[i]);
}

/**
 * Keeps the sums in 32 bits however many instances play: before an instance whose loudest
 * contribution could overflow them, they are clamped to the output's range. Only thousands of
 * loud instances at once come near that, where the output is clamped anyway.
 */
class Headroom
{
public:
    Headroom(std::int32_t* sums, unsigned count, int lowest, int highest)
        : m_sums(sums), m_count(count), m_lowest(lowest), m_highest(highest), m_reach(0)
    {
    }

    // Must be called before the instance's samples are added. m_reach bounds the magnitude of
    // every sum; after a clamp it restarts at -lowest, the larger end of the range. At the top
    // 16-bit gain an instance counts 524288, so 4095 fit and the next one triggers the clamp.
    void add(long long loudest)
    {
        if (m_reach + loudest > INT_MAX)
        {
            clampAll(m_sums, m_count, m_lowest, m_highest);
            m_reach = -static_cast<long long>(m_lowest);
        }
        m_reach += loudest;
    }

private:
    std::int32_t* m_sums;
    unsigned m_count;
    int m_lowest;
    int m_highest;
    long long m_reach;
};
} // namespace

AudioMixer::AudioMixer() : m_nextId(0), m_started(false)
{
    for (int i = 0; i < TRACK_COUNT; ++i)
    {
        m_trackVolumes[i].store(1.0f);
        m_clipCountLimits[i].store(-1);
    }
}

// No mix may still be running here, since the mix walks m_playing without the lock.
AudioMixer::~AudioMixer()
{
    lang::Mutex::Lock lock(m_mutex);
    m_started.store(false);
    m_playing.clear();
    m_queue.clear();
    m_retired.clear();
    m_releasing.clear();
}

void AudioMixer::start()
{
    m_started.store(true, std::memory_order_release);
}

void AudioMixer::stop()
{
    m_started.store(false, std::memory_order_release);
}

void AudioMixer::checkTrack(int track) const
{
    if (track < 0 || track >= TRACK_COUNT)
        lang::throwError(
            lang::Exception(lang::Format("Track {0} out of bounds! Range [0-{1}]", track, TRACK_COUNT - 1)));
}

// Callers run this before taking m_mutex, because it locks the mutex itself. m_releasing is
// cleared without the lock, so only one thread may call this.
void AudioMixer::releaseRetired()
{
    {
        lang::Mutex::Lock lock(m_mutex);
        // The lists trade places and both keep their room, so retiring never allocates in the mix.
        m_releasing.swap(m_retired);
    }
    // The clips' last references may drop here, on the main thread, outside the lock.
    m_releasing.clear();
}

int AudioMixer::playClip(AudioClip* clip, float volume, bool loop, int track)
{
    releaseRetired();
    // This comes before the track check, so a stopped mixer answers -1 even for a track out of
    // bounds.
    if (!isStarted())
        return -1;
    checkTrack(track);
    lang::Mutex::Lock lock(m_mutex);
    unsigned const count = static_cast<unsigned>(countPlaying(track));
    // The cast turns the default limit of -1 into the largest unsigned value, which means no
    // limit; a limit of 0 refuses every clip.
    if (count >= static_cast<unsigned>(m_clipCountLimits[track].load(std::memory_order_relaxed)))
        return -1;
    ORV_ASSERT(clip);
    int const id = m_nextId;
    m_queue.push_back(AudioClipInstance(clip, volume, id, track, loop));
    // Ids wrap to 0 and stay non-negative, so -1 can only mean that nothing was played.
    m_nextId = m_nextId == INT_MAX ? 0 : m_nextId + 1;
    return id;
}

int AudioMixer::getPlayingClipCount(int track)
{
    checkTrack(track);
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    return countPlaying(track);
}

// The caller must hold m_mutex. Ended instances are not counted even before the flush removes
// them, so a stopped clip frees its place under the limit at once.
int AudioMixer::countPlaying(int track) const
{
    int count = 0;
    forEachInstance([&](AudioClipInstance const& instance) {
        if (instance.track() == track && !instance.ended())
            ++count;
    });
    return count;
}

bool AudioMixer::isClipPlaying(AudioClip* clip)
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    bool playing = false;
    forEachInstance([&](AudioClipInstance const& instance) {
        playing = playing || (instance.clip() == clip && !instance.ended());
    });
    return playing;
}

bool AudioMixer::isClipPlaying(int id)
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    bool playing = false;
    forEachInstance([&](AudioClipInstance const& instance) {
        playing = playing || (instance.id() == id && !instance.ended());
    });
    return playing;
}

void AudioMixer::stopClip(AudioClip* clip)
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    forEachInstance([&](AudioClipInstance& instance) {
        if (instance.clip() == clip)
            instance.end();
    });
}

void AudioMixer::stopClip(int id)
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    forEachInstance([&](AudioClipInstance& instance) {
        if (instance.id() == id)
            instance.end();
    });
}

void AudioMixer::stopClips()
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    forEachInstance([](AudioClipInstance& instance) { instance.end(); });
}

// The volume is not limited here, unlike a track's; gainOf() caps its product with the track
// volume at 16 times unity.
void AudioMixer::setClipVolume(int id, float volume)
{
    releaseRetired();
    lang::Mutex::Lock lock(m_mutex);
    forEachInstance([&](AudioClipInstance& instance) {
        if (instance.id() == id)
            instance.setVolume(volume);
    });
}

void AudioMixer::setTrackVolume(float volume, int track)
{
    checkTrack(track);
    // The negated comparison also sends NaN to 0.
    float const clamped = !(volume > 0.0f) ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    m_trackVolumes[track].store(clamped, std::memory_order_relaxed);
}

float AudioMixer::getTrackVolume(int track)
{
    checkTrack(track);
    return m_trackVolumes[track].load(std::memory_order_relaxed);
}

// Lowering the limit ends nothing that plays already; only playClip() reads it.
void AudioMixer::setClipCountLimit(int track, int limit)
{
    checkTrack(track);
    m_clipCountLimits[track].store(limit, std::memory_order_relaxed);
}

void AudioMixer::flushQueueAndRemoveEndedClips()
{
    lang::Mutex::Lock lock(m_mutex);
    // The queue joins first, so an instance stopped while still queued is retired in this same
    // pass, before it is heard.
    m_playing.insert(m_playing.end(), m_queue.begin(), m_queue.end());
    // Walking backwards, an erase shifts only instances already checked.
    for (size_t i = m_playing.size(); i-- > 0;)
    {
        if (m_playing[i].ended())
        {
            // The copy is made before the erase and keeps a reference to the clip, so the mixing
            // thread does not free it.
            m_retired.push_back(m_playing[i]);
            m_playing.erase(m_playing.begin() + static_cast<long>(i));
        }
    }
    m_queue.clear();
}

void AudioMixer::prepareMix(unsigned bytes, unsigned samples)
{
    // The buffers grow to the largest mix ever asked for and never shrink.
    if (m_scratch.size() < (bytes + 1) / 2)
        m_scratch.resize((bytes + 1) / 2);
    if (m_accumulator.size() < samples)
        m_accumulator.resize(samples);
    std::fill(m_accumulator.begin(), m_accumulator.begin() + samples, 0);
    flushQueueAndRemoveEndedClips();
}

// A failed read counts as 0 bytes, which the mix loops skip; the next flush then retires the
// instance.
int AudioMixer::fetch(AudioClipInstance& instance, int bytes)
{
    try
    {
        return instance.fetchData(m_scratch.data(), bytes);
    }
    catch (lang::Throwable const& e)
    {
        // On the refill thread nobody could catch it: the clip stops instead of the output.
        lang::Debug::printf("AudioMixer: stopped a clip that failed to read: %s\n", e.getMessage().format().c_str());
        instance.end();
        return 0;
    }
}

void AudioMixer::mixUnlimited16(AudioConfiguration const& config, void* buffer, unsigned bytes)
{
    unsigned const samples = bytes / 2;
    prepareMix(bytes, samples);
    std::int32_t* const sums = m_accumulator.data();
    std::int16_t const* const in = m_scratch.data();
    Headroom headroom(sums, samples, -32768, 32767);
    // The playing list changes only in the flush, on this thread: it is walked without the lock.
    for (AudioClipInstance& instance : m_playing)
    {
        if (instance.ended())
            continue;
        // A mono clip in stereo output needs half the bytes: for a 4096-byte buffer it reads 2048,
        // or 1024 samples, and each goes to both channels.
        bool const spread = config.channels == 2 && instance.clip()->channels() == 1;
        // The fetch comes before the gain test, so a muted clip still advances and ends on time.
        int const n = fetch(instance, static_cast<int>(spread ? bytes / 2 : bytes));
        float const trackVolume = m_trackVolumes[instance.track()].load(std::memory_order_relaxed);
        int const gain = gainOf(instance.volume(), trackVolume, UNITY16);
        if (gain < 1 || n <= 0)
            continue;
        headroom.add(static_cast<long long>(gain) * 32768 >> SHIFT16);
        // Indices are size_t: 32-bit unsigned ones could wrap, which keeps the loops from vectorizing.
        size_t const count = static_cast<size_t>(n) / 2;
        if (spread)
        {
            for (size_t j = 0; j < count; ++j)
            {
                std::int32_t const v = (gain * in[j]) >> SHIFT16;
                sums[2 * j] += v;
                sums[2 * j + 1] += v;
            }
        }
        else
        {
            for (size_t j = 0; j < count; ++j)
                sums[j] += (gain * in[j]) >> SHIFT16;
        }
    }
    std::int16_t* const out = static_cast<std::int16_t*>(buffer);
    // Clamping waits until all instances are summed: 30000 + 30000 - 30000 stays 30000, where
    // clamping at each step would leave 2767.
    for (size_t j = 0; j < samples; ++j)
    {
        std::int32_t const v = sums[j];
        out[j] = static_cast<std::int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
    }
}

void AudioMixer::mixUnlimited8(AudioConfiguration const&, void* buffer, unsigned bytes)
{
    prepareMix(bytes, bytes);
    std::int32_t* const sums = m_accumulator.data();
    std::uint8_t const* const in = reinterpret_cast<std::uint8_t const*>(m_scratch.data());
    Headroom headroom(sums, bytes, -128, 127);
    for (AudioClipInstance& instance : m_playing)
    {
        if (instance.ended())
            continue;
        int const n = fetch(instance, static_cast<int>(bytes));
        float const trackVolume = m_trackVolumes[instance.track()].load(std::memory_order_relaxed);
        int const gain = gainOf(instance.volume(), trackVolume, UNITY8);
        if (gain < 1 || n <= 0)
            continue;
        headroom.add(static_cast<long long>(gain) * 128 >> SHIFT8);
        // Unsigned 8-bit samples are centred on 128, so that is subtracted before scaling. At half
        // volume, gain 128, a sample of 200 adds 72 * 128 >> 8 = 36.
        for (size_t j = 0; j < static_cast<size_t>(n); ++j)
            sums[j] += (gain * (in[j] - 128)) >> SHIFT8;
    }
    std::uint8_t* const out = static_cast<std::uint8_t*>(buffer);
    for (size_t j = 0; j < bytes; ++j)
    {
        // Restores the centre: a sum of 36 is written as 164, and silence as 128.
        std::int32_t const v = sums[j] + 128;
        out[j] = static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
    }
}
} // namespace audio
