/*
 * Serves audio bytes of one stream through an AudioReader, starting at the position held in the
 * caller's cursor. Because the position lives in that cursor, several instances can play the same
 * clip independently. The format queries pass straight to the reader.
 */
#include <audio/AudioClip.h>
#include <io/ByteArrayInputStream.h>

namespace audio
{
AudioClip::AudioClip(AudioOutput*, lang::Ptr<io::InputStream> stream, io::FileFormat format)
    : m_stream(stream), m_reader(new AudioReader(stream, format))
{
}

// m_reader is built from m_stream, so the class must declare m_stream first.
AudioClip::AudioClip(AudioOutput*, void const* data, int bytes, AudioConfiguration const& config)
    : m_stream(new io::ByteArrayInputStream(data, bytes)), m_reader(new AudioReader(m_stream, config))
{
}

AudioClip::~AudioClip()
{
}

int AudioClip::getData(void* buffer, int bytes, AudioClipCursor* cursor)
{
    int const n = m_reader->readData(buffer, cursor->position(), bytes);
    // Advances by the bytes really read, so a short read does not skip data.
    cursor->setPosition(cursor->position() + n);
    return n;
}

int AudioClip::audioFormat() const
{
    return m_reader->audioFormat();
}

int AudioClip::channels() const
{
    return m_reader->channels();
}

int AudioClip::sampleRate() const
{
    return m_reader->sampleRate();
}

int AudioClip::byteRate() const
{
    return m_reader->byteRate();
}

int AudioClip::blockAlign() const
{
    return m_reader->blockAlign();
}

int AudioClip::bitsPerSample() const
{
    return m_reader->bitsPerSample();
}

int AudioClip::dataSize() const
{
    return m_reader->dataSize();
}
} // namespace audio
