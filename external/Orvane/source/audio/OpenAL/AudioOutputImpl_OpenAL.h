#ifndef AUDIO_OPENAL_AUDIOOUTPUTIMPL_OPENAL_H
#define AUDIO_OPENAL_AUDIOOUTPUTIMPL_OPENAL_H

#include <audio/AudioConfiguration.h>
#include <audio/AudioMixer.h>
#include <host/AudioSession.h>
#include <lang/Mutex.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/Thread.h>
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <atomic>
#include <cstdint>
#include <vector>

namespace audio
{
/**
 * The output over OpenAL: one source playing a queue of 6 buffers of about 25 ms or more,
 * which a refill thread mixes into again whenever at least 2 of them were played. Start, stop,
 * master volume and destruction are for the main thread; the refill thread touches only the
 * source, the buffers, the mix buffer and the mixer's mixes.
 */
class AudioOutputImpl : public lang::Object
{
public:
    enum
    {
        BUFFER_COUNT = 6,
    };

    /** Sees the bytes of every buffer just before they go to OpenAL, on the thread that filled it. */
    class BufferObserver
    {
    public:
        virtual void bufferFilled(void const* data, int bytes) = 0;

    protected:
        ~BufferObserver() {}
    };

    /** Checks the format, then opens the default device and a context on it. */
    explicit AudioOutputImpl(AudioConfiguration const& config);
    /**
     * Takes over an open device, closed in every case, and makes a context on it with the given
     * attributes (tests use a loopback device, whose context names its format).
     */
    AudioOutputImpl(AudioConfiguration const& config, ALCdevice* device, ALCint const* attributes);
    ~AudioOutputImpl() override;

    bool startOutput();
    /** A stop asked for by the game: an interruption ending later does not start the output again. */
    void stopOutput();
    bool isStarted() const { return m_started.load(std::memory_order_acquire); }
    void setMasterVolume(float volume);
    float getMasterVolume() const { return m_masterVolume; }

    AudioMixer& mixer() { return m_mixer; }
    int bufferSize() const { return m_bufferSize; }
    ALuint source() const { return m_source; }
    /** Borrowed; set it while the output is stopped. */
    void setBufferObserver(BufferObserver* observer) { m_observer = observer; }

    /** The number of outputs started in the process. */
    static int startedCount() { return s_outputStartedCount; }

private:
    AudioConfiguration m_config;
    AudioMixer m_mixer;
    lang::Ptr<lang::Thread> m_thread;
    lang::Mutex m_mutex;
    ALCdevice* m_device;
    ALCcontext* m_context;
    ALuint m_buffers[BUFFER_COUNT];
    ALuint m_source;
    ALenum m_alFormat;
    float m_masterVolume;
    float m_minGain;
    float m_maxGain;
    int m_bufferSize;
    std::vector<std::uint8_t> m_buffer;
    std::atomic<bool> m_started;
    /** Whether an interruption stopped the output, which its end then starts again. */
    bool m_resumeAfterInterruption;
    lang::Ptr<host::AudioSession> m_session;
    BufferObserver* m_observer;
    /** Gives the refill thread the output's own context, whichever another output made current. */
    PFNALCSETTHREADCONTEXTPROC m_setThreadContext;

    static int s_outputStartedCount;

    void open(ALCdevice* device, ALCint const* attributes);
    void start();
    void stop();
    /** The master volume within the source's gain range. */
    float sourceGain() const;
    void threadFunc();
    void fillBuffer();
    /** Takes the count buffers at the head of the queue, fills them and queues them again. */
    void refill(ALint count);
    void fill(ALuint buffer);

    static void interruptionListener(void* userData, uint32_t interruptionState);

    AudioOutputImpl(AudioOutputImpl const&) = delete;
    AudioOutputImpl& operator=(AudioOutputImpl const&) = delete;
};
} // namespace audio

#endif
