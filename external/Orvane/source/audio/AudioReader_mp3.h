#ifndef AUDIO_AUDIOREADER_MP3_H
#define AUDIO_AUDIOREADER_MP3_H

#include <audio/AudioReader.h>
#include <mpg123.h>
#include <memory>
#include <string>

namespace audio
{
/**
 * One reader's use of the decoder library and its decoder handle in feed mode, released
 * together on every path, a failed construction included.
 */
class AudioReader::Mp3Decoder
{
public:
    /**
     * @param name the stream's name for messages.
     * @exception io::IOException when the library cannot be initialised or the handle made.
     */
    explicit Mp3Decoder(std::string const& name);
    ~Mp3Decoder();

    mpg123_handle* handle() const { return m_handle.get(); }
    /** Opens the feed anew: the decoder forgets everything it was fed and decoded. */
    bool reopen();

    /** The stream's size when the reader was made; no input offset lies beyond it. */
    int streamSize() const { return m_streamSize; }
    void setStreamSize(int size) { m_streamSize = size; }
    /** The encoding of the header; a later format must match it to be read on. */
    int encoding() const { return m_encoding; }
    void setEncoding(int encoding) { m_encoding = encoding; }
    /** PCM bytes before the format changed inside the file, or INT_MAX. */
    int formatEnd() const { return m_formatEnd; }
    void setFormatEnd(int end) { m_formatEnd = end; }

private:
    /** Raises AudioReader::sm_refCount for its lifetime; the first use initialises the library. */
    class LibraryUse
    {
    public:
        explicit LibraryUse(std::string const& name);
        ~LibraryUse();
        LibraryUse(LibraryUse const&) = delete;
        LibraryUse& operator=(LibraryUse const&) = delete;
    };

    struct HandleDeleter
    {
        void operator()(mpg123_handle* handle) const { mpg123_delete(handle); }
    };

    LibraryUse m_library;
    std::unique_ptr<mpg123_handle, HandleDeleter> m_handle;
    int m_streamSize;
    int m_encoding;
    int m_formatEnd;

    Mp3Decoder(Mp3Decoder const&) = delete;
    Mp3Decoder& operator=(Mp3Decoder const&) = delete;
};
} // namespace audio

#endif
