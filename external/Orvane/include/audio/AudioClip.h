#ifndef AUDIO_AUDIOCLIP_H
#define AUDIO_AUDIOCLIP_H

#include <audio/AudioClipCursor.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioReader.h>
#include <io/FileFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>

namespace audio
{
class AudioOutput;

/**
 * A sound that any number of mixer instances play at once, each from its own cursor: streamed
 * from a file (decoded while it plays, on the output's refill thread) or held as PCM bytes in
 * memory. The output handed to the constructors is not kept.
 */
class AudioClip : public lang::Object
{
public:
    /**
     * A clip streamed from the stream, a WAV or MP3 file; its header is read here.
     * @exception io::IOException, lang::Exception as audio::AudioReader throws them.
     */
    AudioClip(AudioOutput* output, lang::Ptr<io::InputStream> stream, io::FileFormat format);
    /** A clip over a private copy of bytes of raw PCM data in the given format. */
    AudioClip(AudioOutput* output, void const* data, int bytes, AudioConfiguration const& config);
    ~AudioClip() override;

    /** Reads up to bytes PCM bytes at the cursor and moves it past them; returns the count, 0 at the end. */
    virtual int getData(void* buffer, int bytes, AudioClipCursor* cursor);
    virtual int audioFormat() const;
    virtual int channels() const;
    virtual int sampleRate() const;
    virtual int byteRate() const;
    virtual int blockAlign() const;
    virtual int bitsPerSample() const;
    /** -1 for an MP3 stream. */
    virtual int dataSize() const;

private:
    lang::Ptr<io::InputStream> m_stream;
    lang::Ptr<AudioReader> m_reader;
};
} // namespace audio

#endif
