#ifndef AUDIO_AUDIOREADER_H
#define AUDIO_AUDIOREADER_H

#include <audio/AudioConfiguration.h>
#include <io/FileFormat.h>
#include <io/InputStream.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <memory>

namespace audio
{
/**
 * Random access to the PCM bytes of a WAV file, of raw PCM data or of an MP3 file decoded on
 * demand. The header is read at construction; the stream stays open for the reader's life and
 * each readData positions it anew. A reader is not locked: one thread at a time reads it.
 * Readers are created and destroyed on the main thread (the MP3 library's use count is plain).
 */
class AudioReader : public lang::Object
{
public:
    /**
     * Reads a WAV (io::FILEFORMAT_WAV) or MP3 (io::FILEFORMAT_MP3) header from the stream.
     * @exception io::IOException "Unsupported audio file format while reading {0}" for any other
     * format, stream failures and MP3 header problems.
     * @exception lang::Exception for a malformed WAV file.
     */
    AudioReader(lang::Ptr<io::InputStream> stream, io::FileFormat format);
    /** Raw PCM data in the given format: every byte the stream has left. */
    AudioReader(lang::Ptr<io::InputStream> stream, AudioConfiguration const& config);
    ~AudioReader() override;

    /**
     * Copies up to bytes PCM bytes from byte offset of the PCM data into buffer and returns how
     * many: whole sample frames, 0 at the end. offset and bytes must not be negative.
     */
    int readData(void* buffer, int offset, int bytes);

    /** Reads exactly bytes bytes. @exception io::IOException "Failed to read {0} bytes from {1}" */
    static void readFully(lang::Ptr<io::InputStream> const& stream, void* buffer, int bytes);
    static unsigned getUInt16LE(void const* data, int offset);
    static unsigned getUInt32LE(void const* data, int offset);

    /** 1 (PCM) for WAV and raw data, 0 for MP3. */
    int audioFormat() const { return m_audioFormat; }
    int channels() const { return m_channels; }
    int sampleRate() const { return m_sampleRate; }
    /** 0 for MP3. */
    int byteRate() const { return m_byteRate; }
    /** Bytes per sample frame; 0 for MP3. */
    int blockAlign() const { return m_blockAlign; }
    int bitsPerSample() const { return m_bitsPerSample; }
    /** PCM bytes; -1 for MP3, whose length shows only when it is decoded. */
    int dataSize() const { return m_dataSize; }

private:
    class Mp3Decoder;

    lang::Ptr<io::InputStream> m_stream;
    io::FileFormat m_format;
    int m_audioFormat;
    int m_channels;
    int m_sampleRate;
    int m_byteRate;
    int m_blockAlign;
    int m_bitsPerSample;
    int m_dataSize;
    int m_dataOffset;
    std::unique_ptr<Mp3Decoder> m_mpg123;

    /** Live MP3 readers; the decoder library is initialised at the first and shut down after the last. */
    static int sm_refCount;

    /** Raw data is read by the WAV path once its header is set. */
    void reset(lang::Ptr<io::InputStream> const& stream, io::FileFormat format, AudioConfiguration const* raw);
    void readHeader_raw(AudioConfiguration const& config);
    void readHeader_wav();
    void readHeader_mp3();
    int readData_wav(void* buffer, int offset, int bytes);
    int readData_mp3(void* buffer, int offset, int sizerequested);
    /**
     * Feeds the decoder until it names the format (again: until it decodes, since a reopened
     * decoder names only a changed format); false when the stream ends first or is not MP3.
     */
    bool feedHeader_mp3(bool again);
    /** The decoder's format is still the one of the header. */
    bool hasHeaderFormat_mp3() const;
    /** Moves the decoder to the sample frame and the stream to the input it needs next. */
    bool seek_mp3(long wanted);
    /** Bytes in one frame of decoded or stored samples; 0 when the header names none. */
    int frameBytes() const;

    AudioReader(AudioReader const&) = delete;
    AudioReader& operator=(AudioReader const&) = delete;
};
} // namespace audio

#endif
