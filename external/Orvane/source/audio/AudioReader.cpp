/*
 * Turns an input stream into readable sound data. Both constructors go through reset, which picks
 * a header reader from the given format or the raw configuration, and that header reader fills in
 * the format fields the later reads depend on. readData then dispatches on m_format; its offset
 * counts bytes of sound data from the start of the sound, not bytes of the file. A format without
 * a reader ends in an IOException that names the stream.
 */
#include <audio/AudioReader.h>
#include "AudioReader_mp3.h"
#include <io/IOException.h>
#include <io/readUpTo.h>
#include <lang/Assert.h>
#include <lang/throwError.h>
#include <cstdint>

namespace audio
{
namespace
{
[[noreturn]] void unsupported(io::InputStream const& stream)
{
    lang::throwError(
        io::IOException(lang::Format("Unsupported audio file format while reading {0}", stream.toString())));
}
} // namespace

int AudioReader::sm_refCount = 0;

AudioReader::AudioReader(lang::Ptr<io::InputStream> stream, io::FileFormat format)
    : m_format(io::FILEFORMAT_UNKNOWN), m_audioFormat(0), m_channels(0), m_sampleRate(0), m_byteRate(0),
      m_blockAlign(0), m_bitsPerSample(0), m_dataSize(0), m_dataOffset(0)
{
    reset(stream, format, nullptr);
}

AudioReader::AudioReader(lang::Ptr<io::InputStream> stream, AudioConfiguration const& config)
    : m_format(io::FILEFORMAT_UNKNOWN), m_audioFormat(0), m_channels(0), m_sampleRate(0), m_byteRate(0),
      m_blockAlign(0), m_bitsPerSample(0), m_dataSize(0), m_dataOffset(0)
{
    reset(stream, io::FILEFORMAT_UNKNOWN, &config);
}

AudioReader::~AudioReader()
{
}

void AudioReader::reset(lang::Ptr<io::InputStream> const& stream, io::FileFormat format, AudioConfiguration const* raw)
{
    // The header readers take their input from m_stream, so it has to be in place before one of
    // them is called.
    ORV_ASSERT(stream);
    m_stream = stream;
    m_format = format;
    // A suffix that names no sound format must not play as raw noise: raw data comes only with
    // the format the caller gives for it.
    if (raw)
        readHeader_raw(*raw);
    else if (format == io::FILEFORMAT_MP3)
        readHeader_mp3();
    else if (format == io::FILEFORMAT_WAV)
        readHeader_wav();
    else
        unsupported(*m_stream);
}

int AudioReader::readData(void* buffer, int offset, int bytes)
{
    if (m_format == io::FILEFORMAT_MP3)
        return readData_mp3(buffer, offset, bytes);
    if (m_format == io::FILEFORMAT_WAV)
        return readData_wav(buffer, offset, bytes);
    unsupported(*m_stream);
}

void AudioReader::readHeader_raw(AudioConfiguration const& config)
{
    m_audioFormat = 1;
    m_channels = config.channels;
    m_sampleRate = config.samplesPerSecond;
    m_bitsPerSample = config.bitsPerSample;
    m_blockAlign = m_channels * m_bitsPerSample / 8;
    m_byteRate = m_blockAlign * m_sampleRate;
    // Only whole frames count. For 16-bit stereo m_blockAlign is 2 * 16 / 8 = 4, so 1003 available
    // bytes give a data size of 1000.
    m_dataSize = m_stream->available();
    if (m_blockAlign > 0)
        m_dataSize -= m_dataSize % m_blockAlign;
    m_dataOffset = 0;
    // readData knows only MP3 and WAV. Under the WAV name raw data goes to readData_wav, which
    // needs just the size, offset and alignment set here.
    m_format = io::FILEFORMAT_WAV;
}

int AudioReader::frameBytes() const
{
    // Zero means there is no usable frame, as with 1 channel of 4 bits: 4 / 8 = 0. Callers must
    // test for it before dividing.
    int const frame = m_channels * m_bitsPerSample / 8;
    return frame > 0 ? frame : 0;
}

void AudioReader::readFully(lang::Ptr<io::InputStream> const& stream, void* buffer, int bytes)
{
    ORV_ASSERT(bytes >= 0);
    if (io::readUpTo(*stream, buffer, bytes) != bytes)
        lang::throwError(io::IOException(lang::Format("Failed to read {0} bytes from {1}", bytes, stream->toString())));
}

unsigned AudioReader::getUInt16LE(void const* data, int offset)
{
    std::uint8_t const* p = static_cast<std::uint8_t const*>(data) + offset;
    // The bytes are read as unsigned, so a high byte never spreads its sign: 0x44 0xAC gives
    // 0xAC44, which is 44100.
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8;
}

unsigned AudioReader::getUInt32LE(void const* data, int offset)
{
    std::uint8_t const* p = static_cast<std::uint8_t const*>(data) + offset;
    // Without the casts p[3] would be promoted to a signed int, and a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
           static_cast<unsigned>(p[3]) << 24;
}
} // namespace audio
