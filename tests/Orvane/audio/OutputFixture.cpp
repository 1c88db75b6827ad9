/*
 * Sets up the platform for output tests and gives them two ways to observe an output.
 * BufferRecorder copies the buffers as they are filled and wakes a waiting test, while
 * LoopbackOutput drives an OpenAL device by hand, so sound advances only when render is called.
 */
#include "OutputFixture.h"
#include <chrono>

namespace audiotest
{
namespace
{
host::Settings settingsIn(testsupport::TempDir const& dir)
{
    host::Settings settings;
    settings.stateFolder = dir.file("state");
    settings.documentsFolder = dir.file("Documents");
    return settings;
}

// The loopback calls are extensions, so their addresses are looked up at run time.
template <class F>
F alcFunction(ALCdevice* device, char const* name)
{
    F const f = reinterpret_cast<F>(alcGetProcAddress(device, name));
    EXPECT_TRUE(f) << name;
    return f;
}
} // namespace

// Uses m_dir, which is declared before m_platform and is therefore already constructed.
OutputFixture::OutputFixture() : m_platform(new host::Platform(settingsIn(m_dir), new host::VirtualClock(1000000)))
{
    host::Platform::install(m_platform);
}

OutputFixture::~OutputFixture()
{
    // Runs before the members are destroyed, so the installed platform is withdrawn while
    // m_platform still holds it.
    host::Platform::install(nullptr);
}

void BufferRecorder::bufferFilled(void const* data, int bytes)
{
    std::uint8_t const* p = static_cast<std::uint8_t const*>(data);
    // The lock covers the list shared between the thread that fills buffers and the test that
    // reads them.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.emplace_back(p, p + bytes);
    m_changed.notify_all();
}

bool BufferRecorder::waitForBuffers(size_t count)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    size_t seen = m_buffers.size();
    // With 5 buffers wanted and 2 seen, a third restarts the wait with seen at 3.
    while (m_buffers.size() < count)
    {
        // Only a refill thread that stopped altogether fails: any progress restarts the minute.
        if (!m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_buffers.size() != seen; }))
            return false;
        seen = m_buffers.size();
    }
    return true;
}

std::vector<std::uint8_t> BufferRecorder::stream()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::uint8_t> all;
    for (std::vector<std::uint8_t> const& b : m_buffers)
        all.insert(all.end(), b.begin(), b.end());
    return all;
}

size_t BufferRecorder::buffers()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffers.size();
}

LoopbackOutput::LoopbackOutput(audio::AudioConfiguration const& config) : m_config(config), m_device(nullptr)
{
    EXPECT_TRUE(alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"));
    LPALCLOOPBACKOPENDEVICESOFT const open =
        alcFunction<LPALCLOOPBACKOPENDEVICESOFT>(nullptr, "alcLoopbackOpenDeviceSOFT");
    m_device = open(nullptr);
    // Key and value pairs closed by a 0, matching the device's format to the configuration.
    ALCint const attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, config.channels == 2 ? ALC_STEREO_SOFT : ALC_MONO_SOFT,
        ALC_FORMAT_TYPE_SOFT,     config.bitsPerSample == 8 ? ALC_UNSIGNED_BYTE_SOFT : ALC_SHORT_SOFT,
        ALC_FREQUENCY,            config.samplesPerSecond,
        0,
    };
    m_impl = new audio::AudioOutputImpl(config, m_device, attributes);
}

void LoopbackOutput::render(int frames)
{
    LPALCRENDERSAMPLESSOFT const renderSamples =
        alcFunction<LPALCRENDERSAMPLESSOFT>(m_device, "alcRenderSamplesSOFT");
    // 100 frames of 16-bit stereo need 100 * 2 * 16 / 8 = 400 bytes. The samples are dropped;
    // rendering serves to move playback on.
    std::vector<std::uint8_t> out(static_cast<size_t>(frames * m_config.channels * m_config.bitsPerSample / 8));
    renderSamples(m_device, out.data(), frames);
}
} // namespace audiotest
