/*
 * Streams the mixer's sound to one OpenAL source through a fixed set of queued buffers, and
 * forwards the public AudioOutput calls to that implementation. Starting creates the source, fills
 * and queues the buffers and then launches a thread, which polls for played buffers, mixes into
 * them and queues them again. Stopping joins that thread before the source is taken down.
 * m_started is both the reported state and the thread's signal to leave its loop, while m_mutex
 * serialises start and stop, including those caused by audio session interruptions.
 */
#include "AudioOutputImpl_OpenAL.h"
#include <audio/AudioOutput.h>
#include <host/Platform.h>
#include <lang/Assert.h>
#include <lang/Debug.h>
#include <lang/Func1.h>
#include <lang/Functor.h>

// Every OpenAL call of the main thread is checked; a failure is a programming error.
#define ORV_AL_CHECKED(call)                                                                                           \
    do                                                                                                                 \
    {                                                                                                                  \
        call;                                                                                                          \
        ORV_ASSERT(alGetError() == AL_NO_ERROR);                                                                       \
    } while (0)

namespace audio
{
namespace
{
// Between polls of the source the refill thread sleeps, well under one buffer's length.
unsigned const POLL_MILLIS = 4;
// The refill thread runs this much above the priority it started with, where the system allows it.
int const PRIORITY_RAISE = 5;
// A buffer lasts at least 1/40 s: 25 ms.
int const BUFFERS_PER_SECOND = 40;
// Buffers are refilled in batches of at least this many.
ALint const REFILL_BATCH = 2;

// Gives the smallest power of two that holds 1/40 s of sound. For 44100 Hz 16-bit stereo the frame
// is 4 bytes, 4 * 44100 / 40 = 4410 is rounded up to 4412, and the size becomes 8192 bytes, about
// 46 ms. With frames of 1, 2 or 4 bytes a power of two no smaller than the frame still holds whole
// frames. The frame size is a divisor, so the configuration must be checked beforehand.
int bufferSizeFor(AudioConfiguration const& config)
{
    int const frame = config.channels * config.bitsPerSample / 8;
    int n = frame * config.samplesPerSecond / BUFFERS_PER_SECOND;
    n = (n + frame - 1) / frame * frame;
    int size = 1;
    while (size < n)
        size <<= 1;
    return size;
}

// Any channel count but 1 maps to stereo and any width but 8 to 16 bits, so the result fits only
// configurations limited to those.
ALenum alFormatFor(AudioConfiguration const& config)
{
    if (config.channels == 1)
        return config.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return config.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// Lets the check run inside the initialiser list, so a rejected format throws before the default
// device is opened and nothing is left to close.
AudioConfiguration checked(AudioConfiguration const& config)
{
    checkConfiguration(config, "AudioOutput");
    return config;
}
} // namespace

int AudioOutputImpl::s_outputStartedCount = 0;

AudioOutputImpl::AudioOutputImpl(AudioConfiguration const& config)
    : m_config(checked(config)), m_device(nullptr), m_context(nullptr), m_buffers(), m_source(0), m_alFormat(0),
      m_masterVolume(-1.0f), m_minGain(0.0f), m_maxGain(1.0f), m_bufferSize(0), m_started(false),
      m_resumeAfterInterruption(false), m_observer(nullptr), m_setThreadContext(nullptr)
{
    open(alcOpenDevice(nullptr), nullptr);
}

AudioOutputImpl::AudioOutputImpl(AudioConfiguration const& config, ALCdevice* device, ALCint const* attributes)
    : m_config(config), m_device(nullptr), m_context(nullptr), m_buffers(), m_source(0), m_alFormat(0),
      m_masterVolume(-1.0f), m_minGain(0.0f), m_maxGain(1.0f), m_bufferSize(0), m_started(false),
      m_resumeAfterInterruption(false), m_observer(nullptr), m_setThreadContext(nullptr)
{
    try
    {
        checkConfiguration(config, "AudioOutput");
    }
    catch (...)
    {
        // The destructor does not run when a constructor throws, so the device handed over has to
        // be closed here.
        if (device)
            alcCloseDevice(device);
        throw;
    }
    open(device, attributes);
}

void AudioOutputImpl::open(ALCdevice* device, ALCint const* attributes)
{
    m_device = device;
    ORV_ASSERT(m_device);
    m_context = alcCreateContext(m_device, attributes);
    ORV_ASSERT(m_context);
    // Without the extension the pointer stays null, and the refill thread works with the context
    // that is current for the whole process.
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context"))
        m_setThreadContext =
            reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
    m_alFormat = alFormatFor(m_config);
    m_bufferSize = bufferSizeFor(m_config);
    // Sized once and reused for every buffer. It needs no lock: start fills from it before the
    // refill thread exists, and afterwards only that thread does.
    m_buffer.assign(static_cast<size_t>(m_bufferSize), 0);
}

AudioOutputImpl::~AudioOutputImpl()
{
    // Joins the refill thread and deletes the source while the context they need still exists.
    stop();
    // The session exists only if the output was started at least once. The listener was registered
    // with a plain pointer to this object, so it must not outlive it.
    if (m_session)
        m_session->removeInterruptionListener(&AudioOutputImpl::interruptionListener, this);
    // A context should not be current when it is destroyed, so it is released first.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

bool AudioOutputImpl::startOutput()
{
    m_resumeAfterInterruption = false;
    start();
    return true;
}

void AudioOutputImpl::stopOutput()
{
    m_resumeAfterInterruption = false;
    stop();
}

void AudioOutputImpl::start()
{
    lang::Mutex::Lock lock(m_mutex);
    // A repeated start does nothing, which keeps s_outputStartedCount at one per running output.
    if (isStarted())
        return;
    // Has to be set before the thread is made, because threadFunc leaves its loop as soon as
    // isStarted() is false.
    m_started.store(true, std::memory_order_release);
    ++s_outputStartedCount;
    m_mixer.start();

    m_session = &host::Platform::current().audioSession();
    m_session->initialize(&AudioOutputImpl::interruptionListener, this);
    m_session->setCategory(host::AudioSession::CATEGORY_AMBIENT_SOUND);
    m_session->setActive(true);

    // The al calls below act on the current context, and another output may have made its own
    // current in the meantime. alcProcessContext then undoes the suspension a previous stop left
    // behind.
    ORV_ASSERT(alcMakeContextCurrent(m_context));
    alcProcessContext(m_context);
    ORV_AL_CHECKED(alGenBuffers(BUFFER_COUNT, m_buffers));
    ORV_AL_CHECKED(alGenSources(1, &m_source));
    ORV_AL_CHECKED(alGetSourcef(m_source, AL_MIN_GAIN, &m_minGain));
    ORV_AL_CHECKED(alGetSourcef(m_source, AL_MAX_GAIN, &m_maxGain));
    // -1 marks a volume nobody has set yet. setMasterVolume never stores it, since it clamps to
    // the minimum gain, which is not negative.
    if (m_masterVolume == -1.0f)
        m_masterVolume = m_maxGain;
    // The source sits on the listener, relative to it and without rolloff, so distance never
    // changes the loudness of the mix.
    ORV_AL_CHECKED(alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f));
    ORV_AL_CHECKED(alSource3f(m_source, AL_VELOCITY, 0.0f, 0.0f, 0.0f));
    ORV_AL_CHECKED(alSource3f(m_source, AL_DIRECTION, 0.0f, 0.0f, 0.0f));
    ORV_AL_CHECKED(alSourcef(m_source, AL_ROLLOFF_FACTOR, 0.0f));
    ORV_AL_CHECKED(alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE));
    ORV_AL_CHECKED(alSourcef(m_source, AL_GAIN, sourceGain()));

    // All 6 buffers are filled before playing begins. With 8192-byte buffers of 44100 Hz 16-bit
    // stereo that gives the refill thread a lead of about 279 ms.
    for (ALuint buffer : m_buffers)
        ORV_AL_CHECKED(fill(buffer));
    ALint queued = -1;
    ALint processed = -1;
    ORV_AL_CHECKED(alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued));
    ORV_AL_CHECKED(alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed));
    ORV_ASSERT(queued == 0);
    ORV_ASSERT(processed == 0);
    ORV_AL_CHECKED(alSourceQueueBuffers(m_source, BUFFER_COUNT, m_buffers));
    ORV_AL_CHECKED(alSourcePlay(m_source));

    // Comes last because the thread uses the source and the buffers without a lock; they must be
    // complete and queued by now.
    m_thread = new lang::Thread(lang::Functor(lang::Func1<AudioOutputImpl>(this, &AudioOutputImpl::threadFunc)), true);
    m_thread->setPriority(m_thread->priority() + PRIORITY_RAISE);
}

void AudioOutputImpl::stop()
{
    lang::Mutex::Lock lock(m_mutex);
    if (!isStarted())
        return;
    // The flag must fall before the thread is released below, or the join would wait for a loop
    // that never ends.
    m_started.store(false, std::memory_order_release);
    --s_outputStartedCount;
    // The thread never takes m_mutex: joining it here cannot wait on us.
    m_thread = nullptr;

    ORV_ASSERT(alcMakeContextCurrent(m_context));
    ORV_AL_CHECKED(alSourceStop(m_source));
    ALint state = AL_PLAYING;
    for (;;)
    {
        ORV_AL_CHECKED(alGetSourcei(m_source, AL_SOURCE_STATE, &state));
        if (state != AL_PLAYING)
            break;
        lang::Thread::yield();
    }
    // The order matters: OpenAL refuses to delete buffers that are still attached to a source, so
    // the queue is detached and the source deleted first.
    ORV_AL_CHECKED(alSourcei(m_source, AL_BUFFER, 0));
    ORV_AL_CHECKED(alDeleteSources(1, &m_source));
    ORV_AL_CHECKED(alDeleteBuffers(BUFFER_COUNT, m_buffers));
    m_source = 0;
    m_mixer.stop();
    // The other outputs use the audio session too, so only the last one to stop deactivates it.
    if (s_outputStartedCount == 0)
        m_session->setActive(false);
    alcMakeContextCurrent(nullptr);
    alcSuspendContext(m_context);
}

// Clamps again on use, because a volume set before the first start was limited by the initial
// range 0 to 1 and not by the range read from the source.
float AudioOutputImpl::sourceGain() const
{
    return m_masterVolume < m_minGain ? m_minGain : (m_masterVolume > m_maxGain ? m_maxGain : m_masterVolume);
}

// With limits 0 and 1, a volume of 1.7 becomes 1 and -0.5 becomes 0. NaN becomes 0 as well: every
// comparison with it is false, and the first test is negated. While the output is stopped the
// value is only stored, and start applies it.
void AudioOutputImpl::setMasterVolume(float volume)
{
    // A saved volume out of range (or NaN) must not fail OpenAL's range check.
    m_masterVolume = !(volume > m_minGain) ? m_minGain : (volume > m_maxGain ? m_maxGain : volume);
    if (isStarted())
    {
        ORV_ASSERT(alcMakeContextCurrent(m_context));
        ORV_AL_CHECKED(alSourcef(m_source, AL_GAIN, sourceGain()));
    }
}

void AudioOutputImpl::threadFunc()
{
    if (m_setThreadContext)
        m_setThreadContext(m_context);
    while (isStarted())
    {
        // Sleeping first costs nothing, since start has just queued a full set of buffers.
        lang::Thread::sleep(POLL_MILLIS);
        fillBuffer();
        // Read here, an error is ours to report and cannot fail the main thread's next checked call.
        ALenum const error = alGetError();
        if (error != AL_NO_ERROR)
            lang::Debug::printf("AudioOutput: OpenAL error 0x%x while refilling\n", static_cast<unsigned>(error));
    }
    // Detaches the context from this thread before it ends, so that it is not still current here
    // when the output destroys it.
    if (m_setThreadContext)
        m_setThreadContext(nullptr);
}

void AudioOutputImpl::fillBuffer()
{
    ALint processed = 0;
    alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
    ORV_ASSERT(processed <= BUFFER_COUNT);
    // A single played buffer waits for a later poll, so mixing happens in batches.
    if (processed < REFILL_BATCH)
        return;
    refill(processed);
    ALint state = 0;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED)
    {
        // It ran dry while the thread was late. Playing starts over at the head of the queue,
        // where buffers that ran out during the refill still wait: refill those behind the
        // fresh ones first, or they would be heard twice.
        if (processed < BUFFER_COUNT)
            refill(BUFFER_COUNT - processed);
        alSourcePlay(m_source);
    }
}

// The count may not exceed the number of played buffers, as OpenAL does not unqueue pending ones,
// nor BUFFER_COUNT, the size of the name array. Names come back oldest first and are queued in the
// same order.
void AudioOutputImpl::refill(ALint count)
{
    ALuint names[BUFFER_COUNT];
    alSourceUnqueueBuffers(m_source, count, names);
    for (ALint i = 0; i < count; ++i)
        fill(names[i]);
    alSourceQueueBuffers(m_source, count, names);
}

// Mixes one buffer's worth of sound and uploads it. The target must not be in the queue: start
// calls this before queuing, and refill after unqueuing.
void AudioOutputImpl::fill(ALuint buffer)
{
    if (m_buffer.empty())
        return;
    if (m_config.bitsPerSample == 8)
        m_mixer.mixUnlimited8(m_config, m_buffer.data(), static_cast<unsigned>(m_bufferSize));
    else
        m_mixer.mixUnlimited16(m_config, m_buffer.data(), static_cast<unsigned>(m_bufferSize));
    if (m_observer)
        m_observer->bufferFilled(m_buffer.data(), m_bufferSize);
    // OpenAL copies the data during this call, so m_buffer is free for the next mix at once.
    alBufferData(buffer, m_alFormat, m_buffer.data(), m_bufferSize, m_config.samplesPerSecond);
}

void AudioOutputImpl::interruptionListener(void* userData, uint32_t interruptionState)
{
    AudioOutputImpl* const self = static_cast<AudioOutputImpl*>(userData);
    if (interruptionState == host::AudioSession::BEGIN_INTERRUPTION)
    {
        // Has to be read before stop() clears the started state. A second begin finds the output
        // stopped and leaves the flag alone, so the resume is not lost. stop() is called rather
        // than stopOutput(), which would reset the flag.
        if (self->isStarted())
            self->m_resumeAfterInterruption = true;
        self->stop();
    }
    else if (interruptionState == host::AudioSession::END_INTERRUPTION && self->m_resumeAfterInterruption)
    {
        self->m_resumeAfterInterruption = false;
        self->start();
    }
}

AudioOutput::AudioOutput(AudioConfiguration const& config) : m_impl(new AudioOutputImpl(config))
{
}

AudioOutput::~AudioOutput()
{
}

bool AudioOutput::startOutput()
{
    return m_impl->startOutput();
}

void AudioOutput::stopOutput()
{
    m_impl->stopOutput();
}

bool AudioOutput::isStarted() const
{
    return m_impl->isStarted();
}

// Clip and track calls go straight to the mixer without asking whether the output is running.
int AudioOutput::playClip(AudioClip* clip, float volume, bool loop, int track)
{
    return m_impl->mixer().playClip(clip, volume, loop, track);
}

void AudioOutput::stopClip(AudioClip* clip)
{
    m_impl->mixer().stopClip(clip);
}

void AudioOutput::stopClip(int id)
{
    m_impl->mixer().stopClip(id);
}

void AudioOutput::stopClips()
{
    m_impl->mixer().stopClips();
}

bool AudioOutput::isClipPlaying(AudioClip* clip)
{
    return m_impl->mixer().isClipPlaying(clip);
}

bool AudioOutput::isClipPlaying(int id)
{
    return m_impl->mixer().isClipPlaying(id);
}

void AudioOutput::setTrackVolume(float volume, int track)
{
    m_impl->mixer().setTrackVolume(volume, track);
}

float AudioOutput::getTrackVolume(int track)
{
    return m_impl->mixer().getTrackVolume(track);
}

void AudioOutput::setClipCountLimit(int track, int limit)
{
    m_impl->mixer().setClipCountLimit(track, limit);
}

void AudioOutput::setClipVolume(int id, float volume)
{
    m_impl->mixer().setClipVolume(id, volume);
}

// Unlike the clip and track volumes, which the mixer handles, this one sets the gain of the OpenAL
// source and so acts on the finished mix.
void AudioOutput::setMasterVolume(float volume)
{
    m_impl->setMasterVolume(volume);
}

// Returns the clamped value, not necessarily the one passed in, and -1 as long as no volume was
// set and the output was never started.
float AudioOutput::getMasterVolume() const
{
    return m_impl->getMasterVolume();
}
} // namespace audio
