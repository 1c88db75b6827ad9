/*
 * Holds the audio side of Resources: one output, one input and a map of clips by key. An output
 * has to be created before clips are, because each clip is built against it. Playing, stopping and
 * creating clips throw without an output, while queries, volume changes and stopping a device
 * quietly do nothing or return a neutral value.
 */
#include <audio/AudioReader.h>
#include <game/Resources.h>
#include <game/detail/decodeWhole.h>
#include <io/BundleInputStream.h>
#include <io/FileFormat.h>
#include <lang/Exception.h>
#include <lang/throwError.h>
#include <vector>

namespace game
{
// The argument completes the error message, as in "Trying to play audio clip but no audio output
// has been created".
audio::AudioOutput& Resources::requireOutput(char const* doing) const
{
    if (!m_audioOutput)
    {
        lang::throwError(lang::Exception(
            lang::Format("Trying to {0} but no audio output has been created", doing)));
    }
    return *m_audioOutput;
}

audio::AudioOutput* Resources::createAudioOutput(audio::AudioConfiguration const& config)
{
    // Lets go of the old output before the new one is constructed. A single assignment would build
    // the second while this object still held the first.
    m_audioOutput = nullptr;
    m_audioOutput = new audio::AudioOutput(config);
    return m_audioOutput;
}

audio::AudioInput* Resources::createAudioInput(audio::AudioConfiguration const& config)
{
    m_audioInput = nullptr;
    m_audioInput = new audio::AudioInput(config);
    return m_audioInput;
}

// Stores a clip under the caller's key, which is used as given and not cut to a base name. The
// format is guessed from the file name. A streamed clip receives the open stream, while the other
// kind is decoded here in full and built from the samples.
audio::AudioClip* Resources::createAudio(std::string const& file, std::string const& key, bool streamed)
{
    audio::AudioOutput& output = requireOutput("create audio");
    std::string const path = joined(file);
    lang::Ptr<io::InputStream> stream = new io::BundleInputStream(path);
    io::FileFormat const format = io::guessFileFormat(file);
    lang::Ptr<audio::AudioClip> clip;
    if (streamed)
    {
        clip = new audio::AudioClip(&output, stream, format);
    }
    else
    {
        lang::Ptr<audio::AudioReader> reader = new audio::AudioReader(stream, format);
        // Decoding is given a byte limit, as the whole clip is held in memory at once.
        std::vector<char> const pcm = detail::decodeWhole(*reader, MAX_DECODED_CLIP_BYTES, path);
        audio::AudioConfiguration const config = {reader->channels(), reader->bitsPerSample(), reader->sampleRate()};
        clip = new audio::AudioClip(&output, pcm.data(), static_cast<int>(pcm.size()), config);
    }
    // The slot is touched only once the new clip exists, so a failed load leaves the old clip
    // usable. A clip already there is stopped before its reference is replaced, so the output
    // isn't left playing it.
    lang::Ptr<audio::AudioClip>& slot = m_audioClips[key];
    if (slot)
        output.stopClip(slot);
    slot = clip;
    return clip;
}

// Returns the output's result for the started clip, or -1 if the key is unknown.
int Resources::playAudio(std::string const& key, float volume, bool loop, int track)
{
    audio::AudioOutput& output = requireOutput("play audio clip");
    audio::AudioClip* clip = getAudioClip(key);
    return clip ? output.playClip(clip, volume, loop, track) : -1;
}

void Resources::stopAudio(std::string const& key)
{
    audio::AudioOutput& output = requireOutput("stop audio clip");
    if (audio::AudioClip* clip = getAudioClip(key))
        output.stopClip(clip);
}

void Resources::stopAllAudio()
{
    requireOutput("stop all audio clips").stopClips();
}

// Unlike playAudio, this doesn't throw without an output; it answers false, as it does for an
// unknown key.
bool Resources::isAudioPlaying(std::string const& key) const
{
    audio::AudioClip* clip = getAudioClip(key);
    return m_audioOutput && clip && m_audioOutput->isClipPlaying(clip);
}

bool Resources::isAudioPlaying(int id) const
{
    return m_audioOutput && m_audioOutput->isClipPlaying(id);
}

float Resources::getMasterVolume() const
{
    return m_audioOutput ? m_audioOutput->getMasterVolume() : 0.0f;
}

// Without an output the value is dropped, not remembered for one created later.
void Resources::setMasterVolume(float volume)
{
    if (m_audioOutput)
        m_audioOutput->setMasterVolume(volume);
}

void Resources::startAudioOutput()
{
    requireOutput("start audio output").startOutput();
}

void Resources::stopAudioOutput()
{
    if (m_audioOutput)
        m_audioOutput->stopOutput();
}

void Resources::startAudioInput()
{
    if (!m_audioInput)
    {
        lang::throwError(lang::Exception(
            lang::Format("Trying to start audio input but no audio input has been created")));
    }
    m_audioInput->startInput();
}

void Resources::stopAudioInput()
{
    if (m_audioInput)
        m_audioInput->stopInput();
}

audio::AudioClip* Resources::getAudioClip(std::string const& key) const
{
    std::map<std::string, lang::Ptr<audio::AudioClip>>::const_iterator const it = m_audioClips.find(key);
    return it == m_audioClips.end() ? nullptr : it->second.ptr();
}
} // namespace game
