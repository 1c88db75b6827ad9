#ifndef TESTS_AUDIO_OUTPUTFIXTURE_H
#define TESTS_AUDIO_OUTPUTFIXTURE_H

#include "OpenAL/AudioOutputImpl_OpenAL.h"
#include <host/Platform.h>
#include <host/VirtualClock.h>
#include <lang/Ptr.h>
#include <TempDir.h>
#include <gtest/gtest.h>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audiotest
{
/**
 * A platform on a virtual clock, installed for the test, for its audio session. The outputs run
 * on openal-soft's null backend (the tests' environment names it) or on a loopback device.
 */
class OutputFixture : public ::testing::Test
{
protected:
    testsupport::TempDir m_dir;
    lang::Ptr<host::Platform> m_platform;

    OutputFixture();
    ~OutputFixture() override;

    host::AudioSession& session() { return m_platform->audioSession(); }
    /** Delivers what the platform queued, such as interruptions. */
    void runLoop() { m_platform->runLoop().runOnce(); }
};

/** Keeps every buffer an output hands to OpenAL, in order, and lets the test wait for them. */
class BufferRecorder : public audio::AudioOutputImpl::BufferObserver
{
public:
    void bufferFilled(void const* data, int bytes) override;

    /** Waits until at least count buffers came; false when none came for a minute. */
    bool waitForBuffers(size_t count);
    /** The bytes of every buffer so far. */
    std::vector<std::uint8_t> stream();
    size_t buffers();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::vector<std::uint8_t>> m_buffers;
};

/** An output on openal-soft's loopback device, which plays only as far as the test renders it. */
class LoopbackOutput
{
public:
    explicit LoopbackOutput(audio::AudioConfiguration const& config);

    audio::AudioOutputImpl& impl() { return *m_impl; }
    /** Plays the given number of sample frames through the device. */
    void render(int frames);

private:
    audio::AudioConfiguration m_config;
    ALCdevice* m_device;
    lang::Ptr<audio::AudioOutputImpl> m_impl;
};
} // namespace audiotest

#endif
